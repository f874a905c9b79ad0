// The interpreter object: owns every piece of state of one Vexa session.
#pragma once
#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "factbase/marks.h"
#include "factbase/nametable.h"
#include "factbase/tuplestore.h"
#include "formats/fileaccess.h"
#include "interpreter/interrupt.h"
#include "interpreter/scriptfiles.h"
#include "language/variables.h"

inline constexpr const char* INDENT = "    ";

struct Options {
    bool echoCommands = false;
    bool verbal = false;
    bool timing = false;
    bool optimize = true;
    bool debugging = false;
    bool progress = false;
    bool useUnixSort = false;  // recorded only
    bool useHeapSort = false;  // recorded only
    bool usePigeonSort = true; // recorded only
    bool noLimits = false;     // `option nolimits`: sets, lists and variable tables grow
};

// Words of one command line: words[0] is word 1. At most maxTokens.
using Words = std::vector<std::string>;
using Params = std::vector<std::string>;
constexpr int maxTokens = 20;
constexpr int interactiveStream = 0;

struct Vexa {
    Vexa(std::ostream& out, std::istream& in);

    std::ostream& out;  // all output, messages included
    std::istream& in;   // interactive commands and help answers
    Options opt;
    NameTable names;
    TupleStore db;
    Variables vars;
    ScriptFiles scripts;
    FileAccess files;
    MarkPool marks;
    int tempCount = 0;       // counter of "tmp#" temporaries
    int forStmtDepth = 0;    // nesting of running `for` statements
    bool inputEnded = false; // end of input met on the interactive stream
    bool helpToFile = false;
    std::mt19937_64 rng{20261215};  // randdb; fixed seed so runs repeat
    long long* commandStart = nullptr;  // clock of the command being run (`option timing`)
    std::chrono::steady_clock::time_point startClock;
    // A fatal condition ended the run (list overflow and the like); the exit status.
    int exitStatus = 0;
    // Undo record of the running top-level command (interactive sessions on a terminal).
    CommandJournal journal;
    // Line editing at the prompt; null unless standard input is a terminal.
    class LineEditor* lineEditor = nullptr;

    long long clockMs() const;
    // Seconds elapsed since t0 (from clockMs), fixed notation with one decimal.
    std::string secondsSince(long long t0) const;
    // The extra line printed where a fixed limit of the language is hit.
    void limitHint();
    // Stop the program: flush output and exit with the status.
    [[noreturn]] void fatalExit(int status);
};

// Local time of day as "HH:MM:SS".
std::string timeOfDay();
