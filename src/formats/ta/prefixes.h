// TA name conventions: the prefixes that carry TA levels, attributes, edge entities and
// lists through ordinary triples, and their decoding for the writers.
#pragma once
#include <string_view>

#include "factbase/limits.h"

class NameTable;

namespace ta {
inline constexpr std::string_view schemePrefix = "$_";        // scheme-level name
inline constexpr std::string_view attributePrefix = "@_";     // relation of a fact attribute
inline constexpr std::string_view schemeAttributePrefix = "$_@_";
inline constexpr std::string_view edgeOpen = "[_";            // "[_" R ",_" S ",_" T "_]"
inline constexpr std::string_view separator = ",_";
inline constexpr std::string_view edgeClose = "_]";
inline constexpr std::string_view entityOpen = "[?";          // "[?" X "?]"
inline constexpr std::string_view entityClose = "?]";
inline constexpr std::string_view listPrefix = "$LIST_";      // "$LIST_" + number of the list text
inline constexpr std::string_view noAttribute = "No_Attr";
inline constexpr std::string_view instanceRelation = "$INSTANCE";
inline constexpr std::string_view inheritRelation = "$INHERIT";

inline bool hasPrefix(std::string_view name, std::string_view prefix) {
    return name.substr(0, prefix.size()) == prefix;
}

// Inside a quoted name a line break is written as an escape, since the text of a quoted name
// ends with its line: "\x0a" for a line feed, "\x0d" for a carriage return (hex digits of
// either case). The line-break character `at` begins with, or 0 when it begins with none.
inline char isLineBreakEscape(std::string_view at) {
    if (at.size() < 4 || at[0] != '\\' || at[1] != 'x' || at[2] != '0') return 0;
    return at[3] == 'a' || at[3] == 'A' ? '\n' : at[3] == 'd' || at[3] == 'D' ? '\r' : 0;
}

// "$_" + text of n, interned.
int addSchemePrefix(NameTable& names, int n);
// prefix + text of n, interned.
int addPrefix(NameTable& names, std::string_view prefix, int n);

// Splits an edge name "[_R,_S,_T_]" at its first two separators. False for other names.
bool splitEdgeName(std::string_view name, std::string_view& r, std::string_view& s,
                   std::string_view& t);
// The X of "[?X?]". False for other names.
bool splitEntityName(std::string_view name, std::string_view& x);
// The number of the list text that a "$LIST_n" value names, or 0 when the value is no
// such name: the rest must be n in plain decimal, n a name whose text is "[_..._]".
int listTextNumber(const NameTable& names, std::string_view value);
}  // namespace ta
