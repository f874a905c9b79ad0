// Ctrl-C handling: the SIGINT handler, and the journal driver around one top-level command.
#include "interpreter/journal.h"

#include <ios>

#include "interpreter/session.h"

namespace {
extern "C" void onSigint(int) { interruptState = interruptState | interruptPressed; }
}  // namespace

void installInterruptHandler() {
    struct sigaction sa {};
    sa.sa_handler = onSigint;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns, so the prompt sees Ctrl-C
    sigaction(SIGINT, &sa, nullptr);
}

bool takeInterruptAtPrompt() {
    const bool pressed = (interruptState & interruptPressed) != 0;
    interruptState = 0;
    return pressed;
}

void journalBegin(Session& vx) {
    undoBegin(vx);
    interruptState = interruptArmed;
}

void journalCommit(Session& vx) {
    interruptState = 0;
    undoCommit(vx);
}

void journalUndo(Session& vx) {
    undoRollback(vx);
    // The interpreter's own bookkeeping of the unwound command.
    vx.forStmtDepth = 0;
    vx.statementDepth = 0;
    vx.commandStart = nullptr;
    vx.files.lastFileName = noOpenFile;
    for (ScriptRecord& rec : vx.scripts.fileRecord)
        if (rec.state == ScriptState::Open) rec.state = ScriptState::Closed;
    vx.out.flags(std::ios_base::dec | std::ios_base::skipws);
    vx.out.precision(6);
    vx.out.fill(' ');
    vx.out.width(0);
    interruptState = 0;
}

void journalRollback(Session& vx) {
    journalUndo(vx);
    vx.out << "\n***Interrupted\n";
    vx.out.flush();
}
