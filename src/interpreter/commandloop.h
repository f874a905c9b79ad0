// The command loop: reads lines, handles the lines that end statements and scripts, and
// dispatches every other line through one ordered table.
#pragma once
#include <string>

#include "interpreter/session.h"

// Context of one line being dispatched.
struct LoopCtx {
    int commandFileNo;
    std::string& quitReason;
    Params& params;
    Words& words;
    bool leave = false;  // set by an entry that ends the loop after it
    int firstLineNo = 0; // script line where this logical line began (loops return to it)
};

void commandLoop(Session& vx, int commandFileNo, std::string& quitReason, Params& params, Words& words);
// Dispatches one line of words (entries of the dispatch table); used by the loop and by
// statements that run a line of their own.
void dispatchLine(Session& vx, LoopCtx& ctx);
// Runs the main program: interactive mode without arguments, else script mode.
int runMain(Session& vx, int argc, char** argv);
