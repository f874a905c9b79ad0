// CSV files of one relation: a header line, then one "source,target" record per tuple, quoted
// where a name needs it, so that a relation goes to spreadsheets and data frames and back whole.
#pragma once
#include <string>
#include <string_view>

struct Core;

// Writes the tuples of relation `rel` (a relation's name number), in store order. With
// `spreadsheet`, a name that a spreadsheet would take for a formula is written behind an apostrophe.
void putcsv(Core& vx, const std::string& fileName, int rel, bool spreadsheet = false);
// Reads a CSV file of two columns into relation `relWord`, replacing its tuples. The first
// record is the header; any fault (a record without exactly two fields, an unclosed quote,
// a binary or unreadable file) loads nothing and leaves every name and relation as it was.
void getcsv(Core& vx, const std::string& fileName, std::string_view relWord);
// The field as written: between double quotes, inner quotes doubled, when it is empty or holds
// a comma, a quote, a CR or LF, or starts or ends with a blank or tab; else as it is. With
// `spreadsheet`, a name beginning with = + - @, a tab or a CR is written as ' and the name.
void appendCsvField(std::string& out, std::string_view name, bool spreadsheet = false);
