// Start-up flags, the start-up file, and the report of a statement stopped by `option strict`.
#include "interpreter/startup.h"

#include <cstdlib>
#include <filesystem>

#include "interpreter/control.h"
#include "interpreter/journal.h"

namespace {
// Each flag is the option of the same name.
bool setFlag(Session& vx, const std::string& flag) {
    if (flag == "--strict")
        vx.opt.strict = true;
    else if (flag == "--quiet")
        vx.opt.quiet = true;
    else if (flag == "--nolimits")
        vx.opt.noLimits = true;
    else
        return false;
    return true;
}

// The start-up file: VEXARC when it is set (empty: none), else ~/.vexarc if it exists.
std::string startupFile() {
    if (const char* named = std::getenv("VEXARC")) return named;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    std::string p = std::string(home) + "/.vexarc";
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) ? p : "";
}
}  // namespace

int takeStartFlags(Session& vx, int argc, char** argv) {
    int k = 1;
    while (k < argc && setFlag(vx, argv[k])) vx.startFlags.push_back(argv[k++]);
    return k - 1;
}

bool runStartupFile(Session& vx) {
    const std::string file = startupFile();
    if (file.empty()) return true;
    Params none;
    Ending e = Ending::None;
    // Like a command typed at the prompt: Ctrl-C, and an error under `option strict`, undo
    // the whole file.
    auto run = [&] { e = execVexaFile(vx, file, none); };
    try {
        if (vx.lineEditor || vx.opt.strict)
            runInterruptible(vx, run);
        else
            run();
    } catch (const StrictStop&) {
        reportStrictStop(vx);
    }
    for (const std::string& flag : vx.startFlags) setFlag(vx, flag);
    return e != Ending::Quit;
}

void reportStrictStop(Session& vx) {
    vx.exitStatus = 1;
    const Session::LineRecord& at = vx.lastLine;
    // Stopped before any line was read (a script or start-up file that cannot be opened): its
    // message has said all there is.
    if (at.lineNo == 0) return;
    const std::string where =
        at.fileNo == interactiveStream ? std::string("input") : vx.scripts.fileRecord[at.fileNo].fileName;
    const size_t from = at.text.find_first_not_of(" \t");
    const size_t to = at.text.find_last_not_of(" \t");
    const std::string text = from == std::string::npos ? std::string() : at.text.substr(from, to - from + 1);
    vx.out << "***Stopped: " << where << " line " << at.lineNo << ": " << text << '\n';
}

void skipStoppedStatements(Session& vx) {
    // The lines are skipped, not run: what skipping reports (the end of the input, say)
    // stays a message.
    const bool strict = vx.opt.strict;
    vx.opt.strict = false;
    Params none;
    Words words;
    for (; vx.stoppedIfs > 0; --vx.stoppedIfs) skipTo(vx, interactiveStream, Ending::EndIf, none, words);
    vx.opt.strict = strict;
}
