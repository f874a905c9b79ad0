// TA writer: writes the tuple store as TA sections (putta); its attribute lines and
// quoting are shared with the Grax writer.
#pragma once
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

struct Core;

namespace ta {
// 1 "SCHEME TUPLE", 2 "SCHEME ATTRIBUTE", 3 "FACT TUPLE", 4 "FACT ATTRIBUTE", from the relation.
int whatSection(std::string_view rel);
const char* sectionHeader(int section);

// Appends the name as the TA scanner reads it back: quoted when it is empty or holds a
// blank, tab, newline or double quote, and also when it would otherwise not come back as
// one token of the same text.
void appendTAName(std::string& out, std::string_view name);
// Appends the name quoted only when empty or holding a blank, tab, newline or double quote.
void appendPlainQuoted(std::string& out, std::string_view name);

// Appends the attribute line "entity<TAB>{ attr = value }" (no "= value" for No_Attr),
// with entities and list values spelled out.
// Takes the scheme prefix off the names of a scheme-level tuple; true when the tuple is an
// attribute, with the attribute prefix taken off rel.
bool takeLevelPrefixes(std::string_view& src, std::string_view& rel, std::string_view& trg);
void appendAttributeLine(const Core& vx, std::string& out, std::string_view entity,
                         std::string_view attr, std::string_view value);

// Buffered writing of a whole file through the open helpers; reports write failures.
class BlockWriter {
public:
    BlockWriter(Core& vx, const std::string& fileName);
    bool isOpen() const { return f_ != nullptr; }
    std::string& buffer() { return buf_; }
    void flushIfFull();
    // Closes the file; false when a write or the close failed (after printing the error).
    bool finish();

private:
    Core& vx_;
    std::string fileName_;
    std::unique_ptr<std::ofstream> f_;
    std::string buf_;
};
}  // namespace ta

void putta(Core& vx, const std::string& fileName);
