// Every fixed limit of the language and of the implementation, with its value and its reason.
//
// Scripts are written against these numbers (help section 13 quotes some of them, and the
// messages that report a limit print the value), so each stays what it has always been.
// `option nolimits` lifts only those marked so; the others hold in every session.
// Tuning constants that no user can run into (batch sizes, block sizes, load factors) stay
// beside the code they tune.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- The language: sets, lists and variables (lifted by `option nolimits`) ----

// Names in one set or list: set values, the relation-name list, the node list of
// createDomination, the lines of a set file read by getset. A result past it is cut to its
// first names (or, where a name is added one at a time, the run stops). Lifted by nolimits.
constexpr int shortListMax = 50000;
// Set variables, temporaries of the running statement included. Lifted by nolimits.
constexpr int maxSets = 100;
// String variables, temporaries of the running statement included. Lifted by nolimits.
constexpr int maxSTRINGs = 100;

// ---- The language: command lines and expressions ----

// Words of one command line; a longer line is refused whole ("***Command is too long").
// Lifted by nolimits.
constexpr int maxTokens = 20;
// Characters of a logical command line (continuation lines joined); a longer statement is
// refused whole. Lifted by nolimits.
constexpr size_t maxLogicalLine = 255;
// Characters of one physical line typed at the prompt; the rest is cut off with a warning.
// Lifted by nolimits.
constexpr size_t maxPhysicalLine = 4095;
// Operands of a set constructor {a, b, ...}; one more is an error. Lifted by nolimits.
constexpr size_t maxConstructorOperands = 20;
// Largest quotient `div` yields: results are whole numbers in the range of a 32-bit int.
constexpr double maxQuotient = 2147483647.0;
// Parameters $1..$9 (D_1..D_9) of a script started from the command line.
constexpr int maxScriptParams = 9;
// Statements (if, loop, for) running inside one another: they run by recursion, a few frames
// per level, so past this depth a statement is skipped instead, before the stack could run out.
constexpr int maxStatementNesting = 256;
// Scripts open at once (exec inside exec, for over a script): records of the script cache.
constexpr int maxScriptRecords = 50;

// ---- Names ----

// Characters of one name. Longer texts are refused where they are read (lines of list files,
// RSF names, `cat` results, renames) and cut where they are built (edge names, parameters).
constexpr int maxNameLength = 4095;
// Bytes of one name record in a dump file: a name fills its record, padded with zeros, so
// the record size is part of the file format and a longer name cannot be written.
constexpr int dumpNameRecord = 4095;

// ---- The tuple store and the name table (grow without a fixed limit) ----

// The store's announced capacity (DBMax) starts here and grows by DBMaxStep, each growth
// announced with a "***Vexa increasing max tuples" line that users' logs show; the columns
// themselves grow geometrically underneath.
constexpr int initialDBMax = 200000;
constexpr int DBMaxStep = 100000;
// Tuple positions are 32-bit ints: the capacity stops one step short of INT32_MAX, and a
// result that would pass it is refused (or stops the run as if memory had run out).
constexpr long long maxTuples = INT32_MAX - DBMaxStep;
// The name table's announced capacity: it grows by this step, with a "***Vexa increasing max
// names" line, whenever the names reach half of it.
constexpr int initialMaxNames = 10000;
constexpr int maxNamesStep = 10000;

// ---- TA files ----

namespace ta {
// Files open at once through INCLUDE, the main file counted; deeper includes are refused.
constexpr int maxFiles = 40;
// Characters of one line of a TA file; a longer line ends the reading of its file.

// Characters of the edge name "[_R,_S,_T_]" that stands for a tuple used as an entity.
constexpr size_t maxEdgeName = 255;
}  // namespace ta

// ---- Analyses ----

// A covered set of at least this many names stays open to its members: each may still lead
// a cluster of its own (smaller covered sets take their members out of the running).
constexpr int largeCluster = 20;
