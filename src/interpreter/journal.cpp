// Ctrl-C handling: the SIGINT handler, and the journal driver around one top-level command.
#include "interpreter/journal.h"

#include <ios>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "factbase/limits.h"
#include "factbase/memoryguard.h"
#include "factbase/outofmemory.h"
#include "interpreter/session.h"
#include "interpreter/startup.h"

namespace {
extern "C" void onSigint(int) { interruptState = interruptState | interruptPressed; }
extern "C" void onStopSignal(int sig) {
    stopSignal = sig;
    interruptState = interruptState | interruptPressed;
}

void handle(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns
    sigaction(sig, &sa, nullptr);
}
}  // namespace

void installStopHandlers(bool terminal) {
    handle(SIGTERM, onStopSignal);
    handle(SIGHUP, onStopSignal);
    if (!terminal) handle(SIGINT, onStopSignal);
}

void reportStop(Session& vx) {
    const int sig = stopSignal ? static_cast<int>(stopSignal) : SIGINT;
    const char* name = sig == SIGTERM ? "SIGTERM" : sig == SIGHUP ? "SIGHUP" : "SIGINT";
    vx.out << "***Stopped by " << name << '\n';
    vx.exitStatus = 128 + sig;
}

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

namespace {
// The flag between two top-level commands: armed for the whole of a run without a terminal. A
// stop signal stays pressed across the boundary, so that the run still ends.
std::sig_atomic_t betweenCommands = 0;
std::sig_atomic_t pendingStop() { return stopSignal ? interruptPressed : 0; }
}  // namespace

void armWholeRun(bool armed) {
    betweenCommands = armed ? interruptArmed : 0;
    interruptState = betweenCommands | pendingStop();
}

void journalBegin(Session& vx) {
    undoBegin(vx);
    interruptState = interruptArmed | pendingStop();
}

void journalCommit(Session& vx) {
    interruptState = betweenCommands | pendingStop();
    undoCommit(vx);
}

namespace {
// After an undo the store may keep far more room than tuples (a big result taken back): the room
// goes back to the system, and so do the C library's free heap pages, so that the session is as
// small as before the command.
void giveBackRoom(TupleStore& db) {
    for (Column* c : {&db.DBRel, &db.DBSrc, &db.DBTrg})
        if (c->capacity() > 2 * c->size() + (size_t(1) << 20)) c->shrink_to_fit();
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    malloc_trim(0);
#endif
}
}  // namespace

bool atTerminal(const Session& vx) { return vx.lineEditor != nullptr; }

void journalUndo(Session& vx) {
    undoRollback(vx);
    giveBackRoom(vx.db);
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
    interruptState = betweenCommands | pendingStop();
}

void journalRollback(Session& vx) {
    journalUndo(vx);
    vx.out << "\n***Interrupted\n";
    vx.out.flush();
}

void reportOutOfMemory(Session& vx, const std::exception& e, bool strictStops) {
    const auto* grown = dynamic_cast<const OutOfMemory*>(&e);
    std::string bound;
    if (grown && grown->pastPositions) {
        bound = ", past its " + std::to_string(maxTuples) + " positions";
    } else {
        // What bounds the process now that the command's memory is back: the limit it ran into.
        const memguard::Room room = memguard::room();
        if (room.limit != memguard::Limit::None) bound = ", under " + memguard::describe(room);
    }
    const std::string what = !grown ? "" : grown->where ? grown->where : std::string(" growing ") + grown->grown;
    const std::string line = failureText("***Sorry, out of memory", what, bound, "; try a smaller expression");
    if (strictStops) {
        vx.fail(line);
    } else {
        // The run stops here all the same; strict has nothing left to stop.
        vx.out << line << '\n';
        ++vx.errors;
    }
}

void outOfMemoryAtPrompt(Session& vx, const std::exception& e) {
    reportOutOfMemory(vx, e, true);
    skipStoppedStatements(vx);
}
