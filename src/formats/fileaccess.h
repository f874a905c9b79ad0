// File access helpers: the five ways to open a named file, one close, one failure message;
// each keeps the core's one-slot record of the file currently open.
#pragma once
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

struct Core;

// Each returns nullptr when the open fails (after printing the failure message).
std::unique_ptr<std::ifstream> openForGet(Core& vx, const std::string& fileName);   // text input
std::unique_ptr<std::ifstream> openForRead(Core& vx, const std::string& fileName);  // raw input
// Append cuts a regular file back to its old length when the append fails.
// Put and write replace a regular file only when it is closed whole: the bytes go to a temporary
// file beside it, which closeFile flushes to stable storage and renames over the target (its
// permissions kept). A failed or interrupted writer leaves the old file untouched and no
// temporary behind. Targets that are not regular files (devices, pipes) are written in place.
std::unique_ptr<std::ofstream> openForPut(Core& vx, const std::string& fileName);   // text output
std::unique_ptr<std::ofstream> openForWrite(Core& vx, const std::string& fileName); // raw output
std::unique_ptr<std::ofstream> openForAppend(Core& vx, const std::string& fileName);
// A text writer's opening: "Outputting: F" ("Outputting KIND: F" with a kind), then openForPut;
// when that fails, "Sorry, can't output file F" follows its message.
std::unique_ptr<std::ofstream> openOutput(Core& vx, const std::string& fileName, std::string_view kind = {});

// Close and clear the record. For output, returns false when any write or the close
// itself failed, so writers can report the failure instead of a summary; a replacing file
// takes the target's place only when everything succeeded.
void closeFile(Core& vx, std::ifstream& f, const std::string& fileName);
bool closeFile(Core& vx, std::ofstream& f, const std::string& fileName);
