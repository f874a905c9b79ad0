// The core context: the state every layer below the interpreter works on (output, options,
// names, tuples, variables, marks, the clock and the file record). Lower layers take a
// `Core&`; the interpreter's session extends it with what only the command loop needs.
#pragma once
#include <chrono>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>

#include "factbase/marks.h"
#include "factbase/nametable.h"
#include "factbase/tuplestore.h"
#include "factbase/undolog.h"
#include "factbase/variables.h"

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
    bool noLimits = false;     // `option nolimits`: sets, lists, variable tables and command lines grow
    bool strict = false;       // `option strict`: the first error ends the statement (and a script)
    bool quiet = false;        // `option quiet`: no growth announcements, sort-time or progress lines
};

// The one-slot record of the file currently open: its name, or noOpenFile.
inline constexpr const char* noOpenFile = "$$$$";
struct FileAccess {
    std::string lastFileName = noOpenFile;
};

struct Core {
    explicit Core(std::ostream& out);
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    std::ostream& out;  // all output, messages included
    Options opt;
    NameTable names;
    TupleStore db;
    Variables vars;
    MarkPool marks;
    FileAccess files;
    UndoLog undo;                       // what the running command changed, while armed
    int tempCount = 0;                  // counter of "tmp#" temporaries
    long long* commandStart = nullptr;  // clock of the command being run (`option timing`)
    long long errors = 0;               // errors reported so far (see error())
    // Set by an operation that refused to make its value (a `cat` too long, a division by
    // zero): the statement then assigns and prints nothing, rather than a stand-in.
    bool valueRefused = false;
    std::chrono::steady_clock::time_point startClock;

    long long clockMs() const;
    // Seconds elapsed since t0 (from clockMs), fixed notation with one decimal.
    std::string secondsSince(long long t0) const;
    // Every line that reports a failure goes out through these, so that none is left uncounted
    // (tests/layers/failures.sh holds src/ to it). fail() streams its parts and ends the line,
    // then does what error() does. A part may be a callable taking the stream (a list printed in
    // a loop), and may hold line ends (a failure told in more than one line).
    template <class... P>
    void fail(const P&... parts);
    // A fixed limit hit: the message, the hint that `option nolimits` lifts it, then as fail(),
    // so the hint is out before a strict stop.
    template <class... P>
    void failLimit(const P&... parts);
    // A limit that ends the run in every mode: the message and the hint, counted, then FatalStop.
    template <class... P>
    [[noreturn]] void fatalLimit(const P&... parts);

    // The extra line printed where a fixed limit of the language is hit.
    void limitHint();
private:
    // What fail() does after its line: counts the error and, under `option strict`, ends the
    // statement where it stands (StrictStop), so nothing computes on after the error. Private,
    // so that no error can be counted without its line, nor a line printed without its count.
    void error();

    template <class... P>
    void putLine(const P&... parts);
};

// Thrown by Core::error() under `option strict`; the interpreter stops the script (or, at the
// prompt, undoes the statement). Everything it unwinds holds its resources in objects, as for
// an interrupt.
struct StrictStop {};

// A condition that ends the program (a list overflow and the like) after its message was
// printed: unwinds to the main program, which exits with the status.
struct FatalStop {
    int status;
};

// The text of a failure line made now and printed through Core::fail later (the TA scanner
// prints its messages at the step of the token they came with).
template <class... P>
std::string failureText(const P&... parts) {
    std::ostringstream o;
    (o << ... << parts);
    return o.str();
}

template <class... P>
void Core::putLine(const P&... parts) {
    const auto put = [this](const auto& part) {
        if constexpr (std::is_invocable_v<decltype(part), std::ostream&>)
            part(out);
        else
            out << part;
    };
    (put(parts), ...);
    out << '\n';
}

template <class... P>
void Core::fail(const P&... parts) {
    putLine(parts...);
    error();
}

template <class... P>
void Core::failLimit(const P&... parts) {
    putLine(parts...);
    limitHint();
    error();
}

template <class... P>
void Core::fatalLimit(const P&... parts) {
    putLine(parts...);
    limitHint();
    ++errors;
    throw FatalStop{1};
}

// Empties the name table, then enters the TA scanner's one-character names, which hold
// numbers 1 to 5 before any other name; the old table is kept for an interrupt's undo.
void resetNameTable(Core& vx);
// Replaces the name table by names read from a dump (kept for an interrupt's undo as well).
void loadNameTable(Core& vx, const std::vector<std::string>& names);

// Local time of day as "HH:MM:SS".
std::string timeOfDay();
