// The core context: start-up state, clock, limit hint and the name table's replacements.
#include "factbase/core.h"

#include <cstdio>
#include <ctime>

#include "factbase/interrupt.h"

// Keeps the process-wide interrupt flags and the parts of Core that time commands, count errors
// and replace names. Both ways of replacing the name table notify the undo log first, then change
// the table.
volatile std::sig_atomic_t interruptState = 0;
volatile std::sig_atomic_t stopSignal = 0;

void throwInterrupted() {
    // The state drops from 3 to 1, so the command stays armed and a second Ctrl-C is still
    // noticed.
    interruptState = interruptArmed;  // consumed: unwinding must not throw again
    throw Interrupted{};
}

namespace {
// The TA scanner's one-character names hold numbers 1 to 5 before any other name.
void enterScannerNames(NameTable& names) {
    // List order fixes the numbers: "=" gets 1 and ")" gets 5, provided the table is empty.
    for (const char* s : {"=", "{", "}", "(", ")"}) names.nameNum(s);
}
}  // namespace

Core::Core(std::ostream& o) : out(o) {
    startClock = std::chrono::steady_clock::now();
    names.out = &out;
    // A pointer, so a later change of the option reaches the table.
    names.quiet = &opt.quiet;
    enterScannerNames(names);
}

long long Core::clockMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 startClock)
        .count();
}

std::string Core::secondsSince(long long t0) const {
    char buf[64];
    // From t0 = 2000 to clock 3340, 1340 ms gives "1.3".
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(clockMs() - t0) / 1000.0);
    return buf;
}

void Core::limitHint() {
    if (!opt.noLimits) out << "***Hint: 'option nolimits' lifts this limit\n";
}

void Core::error() {
    // Counted before the throw, so a strict stop is included.
    ++errors;
    if (opt.strict) throw StrictStop{};
}

void resetNameTable(Core& vx) {
    undoWillReplaceNames(vx);
    vx.names.resetNameTab();
    enterScannerNames(vx.names);
}

void loadNameTable(Core& vx, const std::vector<std::string>& names) {
    undoWillReplaceNames(vx);
    vx.names.loadNames(names);
}

std::string timeOfDay() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // Fills the caller's tm, not the static buffer localtime shares.
    localtime_r(&t, &tm);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}
