// Command-line reader (logical lines with continuations) and scanner (words, quotes, comments,
// script parameters).
#pragma once
#include <string>

#include "interpreter/session.h"

// Fills `line` with the next logical line of the stream; returns false when the
// interactive stream has ended (the end-of-input message has been printed).
bool collectCommandLine(Session& vx, int commandFileNo, std::string& line);
// Splits the line into at most maxTokens words, substituting parameters.
void scanCommandLine(Session& vx, const std::string& line, Words& words, const Params& params);
// The parameter that `token` refers to ($1..$9, D_1..), or the token itself.
std::string resolveParam(Session& vx, const std::string& token, const Params& params);
