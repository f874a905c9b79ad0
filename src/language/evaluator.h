// The operation evaluator as the parser uses it: one command carried out at once, with
// the report of a command no form recognises.
#pragma once
#include "language/words.h"
#include "factbase/core.h"

// assignOpCommands, then "***Bad command: " and the words when no form matched.
// Returns whether the command was handled.
bool evalCommand(Core& vx, const Words& words);
