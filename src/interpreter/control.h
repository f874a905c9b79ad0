// Control statements: if/elsif/else, loop, for over a set, their tests and the skipping of
// lines not executed.
#pragma once
#include <string>

#include "interpreter/commandloop.h"

// The variable that a test's value is assigned to, and the prefix of the variables that
// hold the set of a running `for` (numbered by its nesting).
inline constexpr const char* testVarName = "### TEST-VAR ###";
inline constexpr const char* forSetPrefix = "### for ###";

enum class TestResult { True, False, Bad };

// Evaluates words startWordNo.. (1-based) of the line as a condition. A line without test
// words reports the missing test and counts as false.
TestResult evalTest(Session& vx, const Words& words, size_t startWordNo);

// Reads and drops lines up to the terminator (EndIf, EndLoop, EndFor, or EndBranch for the
// end of an if branch), minding nested statements. Returns the terminator when found or at
// the end of input; for EndBranch, EndIf, Else or Elsif as found; after an `end` that closes
// something else, EndIf for EndFor and EndBranch. The words of the last line read are left
// in `words`.
Ending skipTo(Session& vx, int commandFileNo, Ending terminator, Params& params, Words& words);

// One pass of the bookkeeping of `for var in ...` over the set variable setName: false when
// the set is empty; otherwise var holds its first element and the element has left the set.
// `direct` allows the bookkeeping without the expression language where that gives the
// same result.
bool forNextElement(Session& vx, const std::string& setName, const std::string& var, bool direct);
