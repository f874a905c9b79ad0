// Ctrl-C in interactive sessions: the signal handler, and the driver that runs a top-level
// command under the core's undo log and puts everything back when the command is interrupted.
#pragma once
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

// Runs one top-level command so that Ctrl-C undoes it: arms the undo log and the flag, and
// on Interrupted restores everything and prints "***Interrupted". Returns false then.
// A StrictStop (`option strict`) is undone alike and passed on, for its caller to report.
template <class F>
bool runInterruptible(Session& vx, F&& command) {
    journalBegin(vx);
    try {
        command();
    } catch (const Interrupted&) {
        journalRollback(vx);
        if (stopSignal) throw;  // the whole session ends
        return false;
    } catch (const StrictStop&) {
        journalUndo(vx);
        throw;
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
