// The interpreter object: start-up state, clock and fatal exit.
#include "interpreter/vexa.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

// The session keeps references to both streams, and the name table a pointer to the output, so the
// caller's streams must outlive it.
Vexa::Vexa(std::ostream& o, std::istream& i) : out(o), in(i) {
    startClock = std::chrono::steady_clock::now();
    names.out = &out;
    // The TA scanner's one-character names hold numbers 1 to 5 before any other name.
    for (const char* s : {"=", "{", "}", "(", ")"}) names.nameNum(s);
}

// A steady clock keeps differences right when the system time is changed. The cast drops fractions
// of a millisecond.
long long Vexa::clockMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 startClock)
        .count();
}

// With t0 = 1000 and the clock at 3340, the 2340 ms between them give "2.3".
std::string Vexa::secondsSince(long long t0) const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(clockMs() - t0) / 1000.0);
    return buf;
}

void Vexa::limitHint() {
    if (!opt.noLimits) out << "***Hint: 'option nolimits' lifts this limit\n";
}

// std::exit does not unwind the stack, so destructors of local objects do not run; both output
// layers are flushed first.
void Vexa::fatalExit(int status) {
    out.flush();
    std::fflush(stdout);
    std::exit(status);
}

std::string timeOfDay() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}
