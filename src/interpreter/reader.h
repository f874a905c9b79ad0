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
// A failure found while a command line is being read, reported by `report` (a Core::fail):
// under `option strict` its stop is owed instead of thrown, since the rest of the line, and
// of a statement it opens, must be read first lest it run as lines of their own.
template <class Report>
void oweStop(Session& vx, Report&& report) {
    try {
        report();
    } catch (const StrictStop&) {
        vx.stopOwed = true;
    }
}
// Throws the strict stop that oweStop kept, if any.
void raiseOwedStop(Session& vx);
// The parameter that `token` refers to ($1..$9, D_1..), or the token itself.
std::string resolveParam(Session& vx, const std::string& token, const Params& params);
