// Control statements: if/elsif/else, loop, for over a set, their tests and the skipping of
// lines not executed.
#pragma once
#include <string>

#include "interpreter/commandloop.h"

inline constexpr const char* testVarName = "### TEST-VAR ###";
inline constexpr const char* badTestResult = "### gargage ###";

// Evaluates words startWordNo.. (1-based) of the line as a condition: "true", "false" or
// badTestResult. A line without test words reports the missing test and counts as false.
std::string evalTest(Session& vx, const Words& words, size_t startWordNo);

// Reads and drops lines up to the terminator ("end if", "end loop", "end for", or
// "### end if ###" for the end of an if branch), minding nested statements. Returns the
// reason; the words of the last line read are left in `words`.
std::string skipTo(Session& vx, int commandFileNo, const std::string& terminator, Params& params, Words& words);

// One pass of the bookkeeping of `for var in ...` over the set variable setName: false when
// the set is empty; otherwise var holds its first element and the element has left the set.
// `direct` allows the bookkeeping without the expression language where that gives the
// same result.
bool forNextElement(Session& vx, const std::string& setName, const std::string& var, bool direct);
