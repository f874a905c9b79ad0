// Command-line reader (logical lines with continuations) and scanner (words, quotes, comments,
// script parameters).
#pragma once
#include <string>

#include "interpreter/session.h"

// Fills `line` with the next logical line of the stream and records where it began
// (vx.lastLine); returns false when the interactive stream has ended (the end-of-input
// message has been printed). A line longer than maxLogicalLine (unless `option nolimits`) is
// reported and read whole all the same; *refused then tells the caller not to run it.
bool collectCommandLine(Session& vx, int commandFileNo, std::string& line, bool* refused = nullptr);
// Splits the line into words, substituting parameters. Past maxTokens words (unless `option
// nolimits`) it reports the line too long and returns false, keeping the first maxTokens.
bool scanCommandLine(Session& vx, const std::string& line, Words& words, const Params& params);
// The parameter that `token` refers to ($1..$9, D_1..), or the token itself.
std::string resolveParam(Session& vx, const std::string& token, const Params& params);
