// RSF files: the triple reader behind getdb/adddb, the writer behind putdb, and the
// relation files of relToFile/appendRelToFile.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct Core;

// Reads an RSF file; replacing (getdb) or adding to (adddb) the fact base.
void getdb(Core& vx, const std::string& fileName, bool gettingDB);
// Writes the whole store as RSF, one aligned line per tuple.
void putdb(Core& vx, const std::string& fileName);
// Writes the tuples of the relations `rels` (name numbers of relations) alike, in store order.
void putdbRelations(Core& vx, const std::string& fileName, const std::vector<int>& rels);
// Quotes the name when the RSF reader would not read it back as written, escaping inside
// the quotes what the reader unescapes; other names stay as they are.
void quoteIfNeeded(std::string& s);
bool needsQuotes(std::string_view s);
// Writes the tuples of relation `rel` as "rel src trg" lines, replacing or appending.
void relToFile(Core& vx, std::string_view rel, const std::string& fileName, bool append);
