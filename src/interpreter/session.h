// The interpreter session: the core context that every lower layer works on, plus what only
// the command loop uses (scripts, the journal driver's line editor, statement depths, end of
// input, the random generator, the exit status). Tests make a fresh one over string streams.
#pragma once
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "factbase/core.h"
#include "interpreter/scriptfiles.h"
#include "language/words.h"

// The parameters $1..$9 of the running script.
using Params = std::vector<std::string>;
constexpr int interactiveStream = 0;

// The session is-a core context: functions of the lower layers take it as their `Core&` and
// see nothing of the interpreter.
struct Session : Core {
    Session(std::ostream& o, std::istream& i) : Core(o), in(i) {}

    std::istream& in;  // interactive commands and help answers
    ScriptFiles scripts;
    int forStmtDepth = 0;    // nesting of running `for` statements
    int statementDepth = 0;  // nesting of running if, loop and for statements
    bool inputEnded = false; // end of input met on the interactive stream
    std::mt19937_64 rng{20261215};  // randdb; fixed seed so runs repeat
    // The exit status of the run.
    int exitStatus = 0;
    // The logical line read last, and where it began: what `option strict` names when it
    // stops. Interactive lines are counted from 1 as they are typed.
    struct LineRecord {
        int fileNo = interactiveStream;
        int lineNo = 0;
        std::string text;
    } lastLine;
    int inputLines = 0;
    // If statements typed at the prompt that `option strict` stopped before their `end if`.
    int stoppedIfs = 0;
    // The strict stop of a command line refused while it was being read, raised once the line
    // (and a statement it opens) has been read whole (see oweStop in reader.h).
    bool stopOwed = false;
    // The flags given before the script name (--strict ...): they hold over the start-up file.
    std::vector<std::string> startFlags;
    // Line editing at the prompt; null unless standard input is a terminal.
    class LineEditor* lineEditor = nullptr;
};
