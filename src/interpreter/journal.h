// Ctrl-C in interactive sessions: the signal handler, and the driver that runs a top-level
// command under the core's undo log and puts everything back when the command is interrupted.
#pragma once
#include <new>
#include <stdexcept>

#include "factbase/core.h"
#include "factbase/interrupt.h"

struct Session;

// Installs the SIGINT handler that sets the flag (reads are not restarted, so a prompt
// notices Ctrl-C at once). Only interactive sessions on a terminal call it.
void installInterruptHandler();
// Consumes a Ctrl-C pressed while no command ran (at the prompt); tells whether there was one.
bool takeInterruptAtPrompt();

// Every run: SIGTERM and SIGHUP (and SIGINT, unless `terminal` keeps Ctrl-C for the running
// command) stop the whole run at its next check. A run without a terminal is armed for the
// whole of it, so that the check comes soon; a write under way is abandoned on the way out,
// its temporary removed and the old file kept.
void installStopHandlers(bool terminal);
// Runs the session; a stop signal ends it here with one line naming the signal, and the
// exit status becomes 128 + the signal's number.
template <class F>
void runUntilStopped(Session& vx, bool terminal, F&& run);
void reportStop(Session& vx);
// Whether the interrupt flag stays armed between commands (a run without a terminal).
void armWholeRun(bool armed);

void journalBegin(Session& vx);
void journalCommit(Session& vx);
// Undoes the unwound command and resets the interpreter's own bookkeeping of it.
void journalUndo(Session& vx);
// journalUndo, then "***Interrupted".
void journalRollback(Session& vx);
// The one line that says memory ran out, what it was growing, the bound that ended it and what
// to try; counted as an error (so under `option strict` it throws StrictStop when `strictStops`).
void reportOutOfMemory(Session& vx, const std::exception& e, bool strictStops);
// A command typed at the prompt ran out of memory: it has been undone; the line is printed and
// the rest of an if it stopped is skipped, and the session goes on.
void outOfMemoryAtPrompt(Session& vx, const std::exception& e);

// Whether the session reads from a terminal (Ctrl-C undoes a command there).
bool atTerminal(const Session& vx);

// Runs one top-level command so that Ctrl-C undoes it: arms the undo log and the flag, and
// on Interrupted restores everything and prints "***Interrupted". Returns false then.
// A StrictStop (`option strict`) is undone alike and passed on, for its caller to report.
// Running out of memory undoes the command too, and the session goes on (false).
template <class F>
bool runInterruptible(Session& vx, F&& command) {
    journalBegin(vx);
    try {
        command();
    } catch (const Interrupted&) {
        if (stopSignal && !atTerminal(vx)) {
            // A run without a terminal ends here as a script would: no undo, no extra line.
            journalCommit(vx);
            throw;
        }
        journalRollback(vx);
        if (stopSignal) throw;  // the whole session ends
        return false;
    } catch (const StrictStop&) {
        journalUndo(vx);
        throw;
    } catch (const std::bad_alloc& e) {
        journalUndo(vx);
        outOfMemoryAtPrompt(vx, e);
        return false;
    } catch (const std::length_error& e) {
        journalUndo(vx);
        outOfMemoryAtPrompt(vx, e);
        return false;
    }
    journalCommit(vx);
    return true;
}

template <class F>
void runUntilStopped(Session& vx, bool terminal, F&& run) {
    installStopHandlers(terminal);
    armWholeRun(!terminal);
    try {
        run();
    } catch (const Interrupted&) {
        reportStop(vx);
    }
    armWholeRun(false);
}
