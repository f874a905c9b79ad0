// CSV files of one relation: a header line, then one "source,target" record per tuple, quoted
// where a name needs it, so that a relation goes to spreadsheets and data frames and back whole.
#pragma once
#include <string>
#include <string_view>

struct Core;

// Writes the tuples of relation `rel` (a relation's name number), in store order.
void putcsv(Core& vx, const std::string& fileName, int rel);
// Reads a CSV file of two columns into relation `relWord`, replacing its tuples. The first
// record is the header; any fault (a record without exactly two fields, an unclosed quote,
// a binary or unreadable file) loads nothing and leaves every name and relation as it was.
void getcsv(Core& vx, const std::string& fileName, std::string_view relWord);
// The field as written: between double quotes, inner quotes doubled, when it is empty or holds
// a comma, a quote, a CR or LF, or starts or ends with a blank or tab; else as it is.
void appendCsvField(std::string& out, std::string_view name);
