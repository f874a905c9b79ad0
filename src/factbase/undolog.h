// The undo log of one command: what it changed in the tuple store, the relation registry,
// the name table and the variables, kept so that an interrupted command can be undone.
// The store, the name table's replacements and the variable tables record into it
// themselves; the interpreter only begins, commits or rolls back.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "factbase/bigvector.h"
#include "factbase/namelist.h"
#include "factbase/nametable.h"
#include "factbase/variables.h"

struct Core;

// Tuples: the command only appends until it first compacts, rewrites or empties the store;
// before that happens, the original tuples from the lowest position touched up to the
// command's start size are saved (once, growing downwards), so undoing costs about what the
// change itself cost.
struct UndoLog {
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

// Starts recording: snapshots the relation registry and the variables.
void undoBegin(Core& vx);
// Forgets what was recorded; the command's changes stay.
void undoCommit(Core& vx);
// Puts the store, the relation registry, the name table and the variables back as they were
// at undoBegin, and stops recording.
void undoRollback(Core& vx);

// Called by the store before positions from `from` on change other than by appending.
void undoWillChange(Core& vx, int from);
// Called by the store before the tuple at `pos` is rewritten in place.
void undoTupleRewrite(Core& vx, int pos);
// Called by the store before its columns are emptied wholesale.
void undoWillClear(Core& vx);
// Called before the name table is reset or replaced.
void undoWillReplaceNames(Core& vx);
