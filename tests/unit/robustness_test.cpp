// Memory exhaustion: a store that cannot grow undoes the command typed at the prompt, with its
// message, and the session goes on.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <iostream>
#include <sstream>

#include "interpreter/commandloop.h"

#if defined(__SANITIZE_ADDRESS__)
#define VEXA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXA_ASAN 1
#endif
#endif

namespace {

// Runs an interactive session under an address-space limit, in the death test's child process. The
// messages go to standard error, where the death test looks for them.
[[noreturn, maybe_unused]] void runLimited(const char* script) {  // unused under AddressSanitizer
    const rlim_t limit = rlim_t(256) << 20;
    struct rlimit rl {limit, limit};
    setrlimit(RLIMIT_AS, &rl);
    std::istringstream in(script);
    Session vx(std::cerr, in);
    char arg0[] = "vexa";
    char* argv[] = {arg0, nullptr};
    std::exit(runMain(vx, 1, argv));
}

TEST(OutOfMemory, TupleStoreThatCannotGrowUndoesTheCommand) {
#ifdef VEXA_ASAN
    GTEST_SKIP() << "an address-space limit does not work under AddressSanitizer";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runLimited("s := { \"a\" }\nranddb 200000000 3 1000\nsetnames\ndbsize\n"),
                ::testing::ExitedWithCode(0),
                "Generate 200000000 tuples.*\n(.*\n)*\\*\\*\\*Sorry, out of memory growing the tuple store, under the "
                "address-space limit \\(ulimit -v\\) of 256 MB; try a smaller expression\n"
                ">> There are 1 set variables:\n    s\n>> Size of data base \\(may contain duplicates\\) is: 0\n");
#endif
}

}  // namespace
