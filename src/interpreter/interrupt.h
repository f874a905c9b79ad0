// Ctrl-C in interactive sessions: the signal flag, the exception that unwinds a command, and
// the journal that puts the fact base, the name table and the variables back as they were.
#pragma once
#include <array>
#include <csignal>
#include <memory>
#include <vector>

#include "engine/namelist.h"
#include "factbase/bigvector.h"
#include "factbase/nametable.h"
#include "language/variables.h"

struct Vexa;

// The one process-wide variable: the SIGINT handler may touch nothing else.
// Bit 0: a command is running that may be interrupted (set and cleared by the loop).
// Bit 1: Ctrl-C was pressed (set by the handler, cleared by whoever consumes it).
extern volatile std::sig_atomic_t interruptState;
constexpr std::sig_atomic_t interruptArmed = 1;
constexpr std::sig_atomic_t interruptPressed = 2;

// Thrown where a running command notices Ctrl-C; caught where the command started.
struct Interrupted {};

[[noreturn]] void throwInterrupted();
// Cheap enough for every appended tuple and every pass of a long loop.
inline void checkInterrupt() {
    if (interruptState == (interruptArmed | interruptPressed)) [[unlikely]]
        throwInterrupted();
}
// Installs the SIGINT handler that sets the flag (reads are not restarted, so a prompt
// notices Ctrl-C at once). Only interactive sessions on a terminal call it.
void installInterruptHandler();
// Consumes a Ctrl-C pressed while no command ran (at the prompt); tells whether there was one.
bool takeInterruptAtPrompt();

// What an interruptible command changed, kept so that it can be undone. Tuples: the command
// only appends until it first compacts, rewrites or empties the store; before that happens,
// the original tuples from the lowest position touched up to the command's start size are
// saved (once, growing downwards), so undoing costs about what the change itself cost.
struct CommandJournal {
    bool armed = false;
    int startSize = 0;
    // Saved original tuples. whole: the columns as they were (entry 0 unused), moved out when
    // the store was emptied. Otherwise positions startSize down to savedFrom, in that order.
    int savedFrom = 0;  // 0: every original tuple is still in place
    bool whole = false;
    Column rel, src, trg;
    // Tuples rewritten in place at positions still holding originals: (position, rel, src,
    // trg) before the rewrite, in the order written; undone last, newest first.
    std::vector<std::array<int, 4>> rewritten;
    NameList relNames;
    std::unique_ptr<NameTable> names;  // the table before a reset or a dump load replaced it
    std::vector<SetVar> setVars;
    std::vector<STRINGVar> stringVars;
};

// Called by the store before positions from `from` on change other than by appending.
void journalWillChange(Vexa& vx, int from);
// Called before the tuple at `pos` is rewritten in place (its relation, source or target).
void journalTupleRewrite(Vexa& vx, int pos);
// Called before the store's columns are emptied wholesale.
void journalWillClear(Vexa& vx);
// Called before the name table is reset or replaced.
void journalWillReplaceNames(Vexa& vx);

// Runs one top-level command so that Ctrl-C undoes it: takes the snapshot, arms the flag,
// and on Interrupted restores everything and prints "***Interrupted". Returns false then.
template <class F>
bool runInterruptible(Vexa& vx, F&& command);

void journalBegin(Vexa& vx);
void journalCommit(Vexa& vx);
void journalRollback(Vexa& vx);

template <class F>
bool runInterruptible(Vexa& vx, F&& command) {
    journalBegin(vx);
    try {
        command();
    } catch (const Interrupted&) {
        journalRollback(vx);
        return false;
    }
    journalCommit(vx);
    return true;
}
