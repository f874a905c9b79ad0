// Assignment and expression statements, and the operation evaluator, as used by the
// command loop and by control statements.
#pragma once
#include "language/words.h"
#include "factbase/core.h"

// x := expn (words as scanned). Returns whether the line was handled.
bool parseAssignment(Core& vx, const Words& words);
// $ x := expn: the target is the value of string variable x.
bool parseDollarAssignment(Core& vx, const Words& words);
// A bare expression: its value is printed.
bool parseExpression(Core& vx, const Words& words);
// One operation: target "=" operator operands (3 to 5 words).
bool assignOpCommands(Core& vx, const Words& words);
