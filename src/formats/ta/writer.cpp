// TA writer: sections, tuple and attribute lines, entities and lists spelled out (putta).
#include "formats/ta/writer.h"

#include <array>
#include <unordered_set>
#include <vector>

#include "formats/fileaccess.h"
#include "formats/ta/prefixes.h"
#include "factbase/core.h"
#include "factbase/limits.h"
#include "factbase/progress.h"

namespace ta {

int whatSection(std::string_view rel) {
    if (hasPrefix(rel, schemeAttributePrefix)) return 2;
    if (hasPrefix(rel, schemePrefix)) return 1;
    if (hasPrefix(rel, attributePrefix)) return 4;
    return 3;
}

const char* sectionHeader(int section) {
    switch (section) {
    case 1: return "SCHEME TUPLE :";
    case 2: return "SCHEME ATTRIBUTE :";
    case 3: return "FACT TUPLE :";
    default: return "FACT ATTRIBUTE :";
    }
}

namespace {
// Character classes for one pass over a name: 1 blank, tab, newline or double quote (the
// basic quoting rule); 2 a character that ends or splits an unquoted word; 4 a line break,
// which a quoted name can hold only as an escape.
constexpr std::array<unsigned char, 256> charClasses = [] {
    std::array<unsigned char, 256> c{};
    for (unsigned char ch : std::string_view(" \t\n\"")) c[ch] = 1;
    for (unsigned char ch : std::string_view("={}()\x7f")) c[ch] = 2;
    c['\n'] |= 4;
    c['\r'] |= 4;
    return c;
}();

// Bit 1: the basic rule quotes the name; bit 2: the name holds a splitting character.
int classify(std::string_view name) {
    int k = 0;
    for (unsigned char ch : name) k |= charClasses[ch];
    return k;
}

bool holdsBlankOrQuote(std::string_view name) { return name.empty() || (classify(name) & 1); }

// Words the reader takes for its syntax when they stand bare; quoted they are names.
bool isKeyword(std::string_view name) {
    for (std::string_view k : {"SCHEME", "FACT", "TUPLE", "ATTRIBUTE", "TUPLE:", "ATTRIBUTE:", "INCLUDE", ":"})
        if (name == k) return true;
    return false;
}

// Names the scanner would not give back as one word of the same text.
bool breaksAsWord(std::string_view name, int classes) {
    // A carriage return at the end would read as part of a CR LF line end.
    return (classes & 2) || hasPrefix(name, "//") || hasPrefix(name, "'") ||
           (!name.empty() && (name.back() == '\\' || name.back() == '\r')) || isKeyword(name);
}

// Inside double quotes a backslash before a quote, a backslash or a line-break escape
// (\x0a, \x0d) is an escape, so such a backslash (or one before the closing quote) must itself
// be escaped.
bool backslashNeedsEscape(std::string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '\\') continue;
        if (i + 1 == name.size() || name[i + 1] == '\\' || name[i + 1] == '\'' ||
            isLineBreakEscape(name.substr(i)))
            return true;
    }
    return false;
}

void appendQuoted(std::string& out, std::string_view name, bool escape) {
    out += '"';
    if (!escape) {
        out += name;
    } else {
        for (char c : name) {
            if (c == '\n' || c == '\r') {
                out += c == '\n' ? "\\x0a" : "\\x0d";
                continue;
            }
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    out += '"';
}
}  // namespace

void appendPlainQuoted(std::string& out, std::string_view name) {
    if (!holdsBlankOrQuote(name)) {
        out += name;
        return;
    }
    appendQuoted(out, name, name.find('"') != std::string_view::npos);
}

void appendTAName(std::string& out, std::string_view name) {
    const int classes = classify(name);
    if (!name.empty() && !(classes & 1) && !breaksAsWord(name, classes)) {
        out += name;
        return;
    }
    appendQuoted(out, name, (classes & 4) || name.find('"') != std::string_view::npos || backslashNeedsEscape(name));
}

namespace {
void appendEntity(std::string& out, std::string_view entity) {
    std::string_view r, s, t, x;
    if (splitEdgeName(entity, r, s, t) &&
        r.size() + s.size() + t.size() + 8 <= maxEdgeName) {
        out += '(';
        appendTAName(out, r);
        out += ' ';
        appendTAName(out, s);
        out += ' ';
        appendTAName(out, t);
        out += ')';
    } else if (splitEntityName(entity, x)) {
        out += '(';
        appendTAName(out, x);
        out += ')';
    } else {
        // Includes edge names too long to come back as (R S T): written whole they
        // read back as the same name.
        appendTAName(out, entity);
    }
}

// Items of a list text "[_a,_b_]" cut at each ",_".
std::vector<std::string_view> listItems(std::string_view text) {
    std::vector<std::string_view> items;
    std::string_view inner = text.substr(2, text.size() - 4);
    for (;;) {
        const size_t k = inner.find(separator);
        items.push_back(inner.substr(0, k));
        if (k == std::string_view::npos) break;
        inner = inner.substr(k + separator.size());
    }
    return items;
}

// Writes the list and its nested lists with a stack of its own; a list that occurs
// inside itself is written as its plain name there.
void appendList(const NameTable& names, std::string& out, int listNo) {
    struct Frame {
        int listNo;
        std::vector<std::string_view> items;
        size_t next = 0;
    };
    std::vector<Frame> stack;
    std::unordered_set<int> onPath;
    stack.push_back({listNo, listItems(names.numName(listNo))});
    onPath.insert(listNo);
    out += '(';
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.items.size()) {
            out += ')';
            onPath.erase(f.listNo);
            stack.pop_back();
            continue;
        }
        if (f.next > 0) out += ' ';
        const std::string_view item = f.items[f.next++];
        const int nested = listTextNumber(names, item);
        if (nested != 0 && !onPath.count(nested)) {
            onPath.insert(nested);
            stack.push_back({nested, listItems(names.numName(nested))});
            out += '(';
        } else {
            appendTAName(out, item);
        }
    }
}
}  // namespace

void appendAttributeLine(const Core& vx, std::string& out, std::string_view entity,
                         std::string_view attr, std::string_view value) {
    appendEntity(out, entity);
    out += "\t{ ";
    appendTAName(out, attr);
    if (value != noAttribute) {
        out += " = ";
        const int listNo = listTextNumber(vx.names, value);
        if (listNo != 0)
            appendList(vx.names, out, listNo);
        else
            appendTAName(out, value);
    }
    out += " }\n";
}

bool takeLevelPrefixes(std::string_view& src, std::string_view& rel, std::string_view& trg) {
    if (hasPrefix(rel, schemePrefix)) {
        for (std::string_view* s : {&src, &rel, &trg})
            if (hasPrefix(*s, schemePrefix)) s->remove_prefix(schemePrefix.size());
    }
    if (!hasPrefix(rel, attributePrefix)) return false;
    rel.remove_prefix(attributePrefix.size());
    return true;
}
}  // namespace ta

namespace {
// One tuple or attribute line, level prefixes taken off.
void outputTATuple(const Core& vx, std::string& out, int srcNo, int relNo, int trgNo) {
    std::string_view src = vx.names.numName(srcNo), rel = vx.names.numName(relNo),
                     trg = vx.names.numName(trgNo);
    if (ta::takeLevelPrefixes(src, rel, trg)) {
        ta::appendAttributeLine(vx, out, src, rel, trg);
        return;
    }
    ta::appendTAName(out, rel);
    out += '\t';
    ta::appendTAName(out, src);
    out += '\t';
    ta::appendTAName(out, trg);
    out += '\n';
}
}  // namespace

void putta(Core& vx, const std::string& fileName) {
    const TupleStore& db = vx.db;
    int section = 0;
    ta::writeStore(vx, fileName, "TA", "TA lines", "", "", [&](std::string& out, int i) {
        const int s = ta::whatSection(vx.names.numName(db.DBRel[i]));
        if (s != section) {
            out += ta::sectionHeader(s);
            out += '\n';
            section = s;
        }
        outputTATuple(vx, out, db.DBSrc[i], db.DBRel[i], db.DBTrg[i]);
    });
}
