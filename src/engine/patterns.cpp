// Names picked by a regular expression (match Q s), through the RE2 library where the build
// found it; without it the operation says what to install.
#include <string>

#include "engine/queries.h"
#include "factbase/core.h"

#ifdef VEXA_HAVE_RE2
#include <re2/re2.h>

MatchOutcome subsetMatching(Core& vx, std::string_view pattern, const Set& s, SetPtr& result,
                            std::string& message) {
    result = newEmptySet();
    RE2::Options options;
    options.set_posix_syntax(true);  // POSIX extended syntax (egrep's) ...
    options.set_perl_classes(true);  // ... with \d, \s, \w
    options.set_word_boundary(true);  // ... and \b, \B
    options.set_log_errors(false);
    const RE2 re(re2::StringPiece(pattern.data(), pattern.size()), options);
    if (!re.ok()) {
        message = re.error();
        return MatchOutcome::BadPattern;
    }
    for (int x : s) {
        const std::string_view name = vx.names.numName(x);
        if (RE2::PartialMatch(re2::StringPiece(name.data(), name.size()), re)) result->pushBack(x);
    }
    return MatchOutcome::Done;
}

#else

MatchOutcome subsetMatching(Core&, std::string_view, const Set&, SetPtr& result, std::string& message) {
    result = newEmptySet();
    message = "apt-get install libre2-dev";
    return MatchOutcome::Unavailable;
}

#endif
