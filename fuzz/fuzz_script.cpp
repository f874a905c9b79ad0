// Fuzz target: the interpreter fed a whole script (reader, scanner, parser, evaluator,
// statements, commands). Input: the script, optionally followed by a line "%%stdin" and
// the standard input; an empty script runs the interactive mode on that input instead.
// The fixture files of the golden cases sit in the working directory, restored after
// every input. A '/' is allowed only as a word of its own (division), so every file the
// script names stays in the scratch directory.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "harness.h"
#include "interpreter/commandloop.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Fixture files come from the directory the corpus builder filled.
    const char* dir = std::getenv("VEXA_FUZZ_FILES");
    const fs::path files = fs::absolute(dir ? dir : "build-fuzz/files");
    fuzz::enterSandbox();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(files, ec))
        if (e.is_regular_file()) fuzz::keepFile(e.path().filename().string(), fuzz::readFile(e.path().string()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    for (size_t i = all.find('/'); i != std::string_view::npos; i = all.find('/', i + 1)) {
        const auto blank = [&](size_t k) { return k >= size || all[k] == ' ' || all[k] == '\t'; };
        if (i == 0 || !blank(i - 1) || !blank(i + 1)) return -1;
    }
    const std::string_view sep = "%%stdin\n";
    std::string_view script = all, input;
    if (const size_t cut = all.find(sep); cut != std::string_view::npos) {
        script = all.substr(0, cut);
        input = all.substr(cut + sep.size());
    }
    std::istringstream in{std::string(input)};
    {
        Vexa vx(fuzz::nullOut(), in);
        fuzz::guarded([&] {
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
        });
    }
    fuzz::resetSandbox();
    return 0;
}
