// GraphML files: the chosen relations as one directed graph for graph tools, one edge per tuple
// carrying its relation's name, nodes numbered with each entity's name kept as data.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct Core;

// Writes the tuples of the relations `rels` (name numbers of relations) in store order; the
// whole store when `rels` is empty.
void putgraphml(Core& vx, const std::string& fileName, const std::vector<int>& rels);
// Appends the name as the text of a GraphML data element. Returns false when the name holds
// bytes that XML 1.0 cannot carry (control characters other than tab, LF and CR; bytes that
// are not UTF-8; U+FFFE, U+FFFF): it is then written escaped, each such byte as \xHH and a
// backslash as \\, and its element is marked as escaped.
bool appendGraphmlText(std::string& out, std::string_view name);
