// Evaluator forms that answer questions about a relation: count R, top N R, scc R,
// path R a b (relations) and match Q s (a set).
#include <cmath>

#include "engine/queries.h"
#include "language/forms.h"

namespace {

// The text of a word that is meant as it is written: a string variable's value, a quoted
// literal's text, a set's first member (with the warning), or else the word itself.
std::string wordText(Op& o, int k) {
    const std::string& w = o.word(k);
    if (o.strVar(k) || isSTRINGLiteral(w) || o.setVar(k)) return evalSTRING(o.vx, w);
    return w;
}

}  // namespace

bool countForm(Op& o) {
    countTargets(o.vx, o.num(1), o.num(4));
    return true;
}

bool topForm(Op& o) {
    Core& vx = o.vx;
    const std::string text = wordText(o, 4);
    double n = 0;
    if (!textAsNumber(text, n) || n != std::floor(n)) {
        vx.fail("***Error: 'top' takes a whole number of tuples, not '", text, "'");
        registerRelation(vx, o.num(1));
        return true;
    }
    // More than the store can hold is all of it.
    topByTarget(vx, o.num(1), o.num(5), n > 4e18 ? static_cast<long long>(4e18) : static_cast<long long>(n),
                textAsNumber);
    return true;
}

bool sccForm(Op& o) {
    strongComponents(o.vx, o.num(1), o.num(4));
    return true;
}

bool pathForm(Op& o) {
    // Names the store does not hold lie on no path; they are not interned for the asking.
    const int from = o.vx.names.find(wordText(o, 5));
    const int to = o.vx.names.find(wordText(o, 6));
    shortestPath(o.vx, o.num(1), o.num(4), from, to);
    return true;
}

bool matchForm(Op& o) {
    Core& vx = o.vx;
    const std::string pattern = evalSTRING(vx, o.word(4));
    SetPtr result;
    std::string message;
    MatchOutcome outcome;
    {
        const SetRef from = evalSet(vx, o.word(5));
        outcome = subsetMatching(vx, pattern, *from, result, message);
    }
    if (outcome == MatchOutcome::BadPattern) {
        vx.fail("***Error: Bad pattern '", pattern, "' in 'match': ", message);
    } else if (outcome == MatchOutcome::Unavailable) {
        vx.fail("***Sorry, 'match' needs the RE2 library, which this build of Vexa lacks: ", message,
                ", then build Vexa again");
    }
    assignSetVar(vx, o.word(1), std::move(result));
    return true;
}
