// List files: one name per line, read into and written from lists of name numbers.
#pragma once
#include <string>
#include <vector>

struct Core;

enum class ListRead { Ok, NotOpened, Failed };
// Reads the file's lines as names (interned, file order, repeats kept) into `words`,
// keeping at most `capacity` of them; a longer file keeps the first `capacity` lines and
// gets a warning. NotOpened: the open helper's message was printed. Failed: the file is
// binary or could not be read to its end; one line says so, `words` is empty and the
// names read are forgotten again.
ListRead fileToList(Core& vx, const std::string& fileName, std::vector<int>& words, size_t capacity);

enum class WriteResult { Ok, OpenFailed, WriteFailed };

// Writes the names, one per line, nothing added or quoted.
WriteResult listToFile(Core& vx, const std::vector<int>& words, const std::string& fileName);

// The line a writer prints instead of its summary when a write or the close failed.
void reportWriteFailure(Core& vx, const std::string& fileName);
