// List files: one name per line, read into and written from lists of name numbers.
#pragma once
#include <string>
#include <vector>

struct Core;

// Reads the file's lines as names (interned, file order, repeats kept) into `words`,
// keeping at most `capacity` of them; a longer file keeps the first `capacity` lines and
// gets a warning. Returns false when the file could not be opened or read (the message
// is printed); `words` then holds what was read before the failure.
bool fileToList(Core& vx, const std::string& fileName, std::vector<int>& words, size_t capacity);

enum class WriteResult { Ok, OpenFailed, WriteFailed };

// Writes the names, one per line, nothing added or quoted.
WriteResult listToFile(Core& vx, const std::vector<int>& words, const std::string& fileName);

// The line a writer prints instead of its summary when a write or the close failed.
void reportWriteFailure(Core& vx, const std::string& fileName);
