// The command loop: reads lines, handles the lines that end statements and scripts, and
// dispatches every other line through one ordered table.
#pragma once
#include "interpreter/ending.h"
#include "interpreter/session.h"

// Context of one line being dispatched.
struct LoopCtx {
    int commandFileNo;
    LoopEnd& ending;  // the loop's ending; a statement sets it to how its body ended
    Params& params;
    Words& words;
    bool leave = false;  // set by an entry that ends the loop after it
    int firstLineNo = 0; // script line where this logical line began (loops return to it)
};

// Runs lines of the stream until one ends the loop (or the input ends); returns why it ended.
// The words of the last line read are left in `words`.
LoopEnd commandLoop(Session& vx, int commandFileNo, Params& params, Words& words);
// Dispatches one line of words (entries of the dispatch table); used by the loop and by
// statements that run a line of their own.
void dispatchLine(Session& vx, LoopCtx& ctx);
// Runs the main program: interactive mode without arguments, else script mode.
int runMain(Session& vx, int argc, char** argv);
