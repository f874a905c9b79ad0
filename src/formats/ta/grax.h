// Grax writer: the tuple store as "<grax>" edge lines and TA attribute lines, with a trace
// line per triple (putgraxfacts, putgraxschema).
#pragma once
#include <string>

struct Core;

// `isFact` tells the two commands apart; nothing written depends on it.
void putgrax(Core& vx, const std::string& fileName, bool isFact);
