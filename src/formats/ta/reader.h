// TA reader: parses TA files into prefixed triples of the tuple store (getta, addta).
#pragma once
#include <functional>
#include <string>

#include "formats/ta/scanner.h"

struct Core;

struct TAParseResult {
    bool opened = false;
    TAReadFailure failure = TAReadFailure::None;
    std::string failedPath;  // the file (main or INCLUDE) that failed
};

// Parses one TA file, appending its triples with insertDB. `opened` runs once the file is
// known to open, before the first triple.
TAParseResult parseTA(Core& vx, const std::string& fileName, const std::function<void()>& opened = {});

// The command routine: `gettingTA` true replaces the fact base (getta), false adds (addta).
void getta(Core& vx, const std::string& fileName, bool gettingTA);
