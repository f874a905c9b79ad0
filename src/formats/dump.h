// The binary data-base dump: writedb and readdb, with the name records of the name table.
#pragma once
#include <cstdint>
#include <string>

#include "factbase/limits.h"

struct Core;

constexpr int32_t compressedCode = 373737;

void writedb(Core& vx, const std::string& fileName);
// Replaces the whole working state by the dump, but only once the file has been checked
// whole; a dump that fails a check leaves the state untouched.
void readdb(Core& vx, const std::string& fileName);
