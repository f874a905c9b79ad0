// Assignment and expression statements, and the operation evaluator, as used by the
// command loop and by control statements.
#pragma once
#include "factbase/core.h"
#include "language/words.h"

// x := expn (words as scanned). Returns whether the line was handled.
bool runAssignment(Core& vx, const Words& words);
// $ x := expn: the target is the value of string variable x.
bool runDollarAssignment(Core& vx, const Words& words);
// A bare expression: its value is printed.
bool runExpression(Core& vx, const Words& words);
// One operation: target "=" operator operands (3 to 5 words).
bool assignOpCommands(Core& vx, const Words& words);
