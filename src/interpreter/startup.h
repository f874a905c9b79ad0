// Start-up of a run: the flags before the script name, the start-up file of interactive
// sessions, and what a run prints and returns when `option strict` stops a statement.
#pragma once
#include "interpreter/ending.h"
#include "interpreter/session.h"

// Takes the flags that lead the arguments (--strict, --quiet, --nolimits), sets their options
// and returns how many arguments they were.
int takeStartFlags(Session& vx, int argc, char** argv);
// Before an interactive session: runs the file named by VEXARC, or ~/.vexarc when VEXARC is
// not set (an empty VEXARC names none). A missing ~/.vexarc is no error. Options set by flags
// hold afterwards, whatever the file set. Returns false when the file quit the run.
bool runStartupFile(Session& vx);
// "***Stopped: FILE line N: LINE" for the line read last ("input" for the interactive
// stream) when `option strict` stopped its statement (no line when none was read yet); the
// exit status of the run becomes 1.
void reportStrictStop(Session& vx);
// After a statement typed at the prompt was stopped: the rest of each if statement it was in
// is read and skipped up to its `end if`, so that none of its lines runs on its own.
void skipStoppedStatements(Session& vx);
