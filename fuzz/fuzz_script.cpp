// Fuzz target: the interpreter fed a whole script (reader, scanner, parser, evaluator,
// statements, commands). Input: the script, optionally followed by a line "%%stdin" and
// the standard input; an empty script runs the interactive mode on that input instead.
// The fixture files of the golden cases sit in the working directory, restored after
// every input. A '/' is allowed only as a word of its own (division), so every file the
// script names stays in the scratch directory. Numbers from 100000 up to the 32-bit limit
// are skipped too: `randdb` makes that many tuples, which takes long but proves nothing
// (larger numbers are refused at once and stay in). A script may also loop without end by
// its own design: a watchdog presses Ctrl-C after a few seconds, which stops it between two
// lines (or inside a long command) as it would stop a user's session.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "harness.h"
#include "interpreter/commandloop.h"
#include "interpreter/journal.h"

namespace fs = std::filesystem;

namespace {
using Clock = std::chrono::steady_clock;
std::atomic<unsigned> inputNo{0};           // odd while an input runs
std::atomic<Clock::rep> inputStart{0};
constexpr auto patience = std::chrono::seconds(5);

void watchdog() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const unsigned n = inputNo.load();
        if (n % 2 == 0) continue;
        const Clock::duration ran = Clock::now().time_since_epoch() - Clock::duration(inputStart.load());
        if (ran > patience && inputNo.load() == n) interruptState = interruptArmed | interruptPressed;
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Fixture files come from the directory the corpus builder filled.
    const char* dir = std::getenv("VEXA_FUZZ_FILES");
    const fs::path files = fs::absolute(dir ? dir : "build-fuzz/files");
    fuzz::enterSandbox();
    // No start-up file of the user's before the interactive runs.
    setenv("VEXARC", "", 1);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(files, ec))
        if (e.is_regular_file()) fuzz::keepFile(e.path().filename().string(), fuzz::readFile(e.path().string()));
    std::thread(watchdog).detach();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    for (size_t i = all.find('/'); i != std::string_view::npos; i = all.find('/', i + 1)) {
        const auto blank = [&](size_t k) { return k >= size || all[k] == ' ' || all[k] == '\t'; };
        if (i == 0 || !blank(i - 1) || !blank(i + 1)) return -1;
    }
    for (size_t i = 0; i < size;) {
        if (all[i] < '0' || all[i] > '9') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < size && all[j] >= '0' && all[j] <= '9') ++j;
        if (j - i >= 6 && j - i <= 10 && std::stoll(std::string(all.substr(i, j - i))) <= INT32_MAX) return -1;
        i = j;
    }
    const std::string_view sep = "%%stdin\n";
    std::string_view script = all, input;
    if (const size_t cut = all.find(sep); cut != std::string_view::npos) {
        script = all.substr(0, cut);
        input = all.substr(cut + sep.size());
    }
    std::istringstream in{std::string(input)};
    interruptState = 0;
    inputStart = Clock::now().time_since_epoch().count();
    ++inputNo;
    {
        Session vx(fuzz::nullOut(), in);
        fuzz::guarded([&] {
            try {
                if (script.empty()) {
                    char arg0[] = "vexa";
                    char* argv[] = {arg0, nullptr};
                    runMain(vx, 1, argv);
                } else {
                    fuzz::writeFile("fuzz.vx", script);
                    char arg0[] = "vexa", arg1[] = "fuzz.vx";
                    char* argv[] = {arg0, arg1, nullptr};
                    runMain(vx, 2, argv);
                }
            } catch (const Interrupted&) {
                // Stopped by the watchdog.
            }
        });
    }
    ++inputNo;
    interruptState = 0;
    fuzz::resetSandbox();
    return 0;
}
