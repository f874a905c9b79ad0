// GraphML writer behind putgraphml: nodes first (ids n1, n2, ... in order of first appearance),
// then one edge per tuple; names XML-escaped, and escaped reversibly where XML cannot hold them.
#include "formats/graphml.h"

#include <unordered_map>

#include "factbase/core.h"
#include "formats/blockio.h"
#include "formats/listfiles.h"
#include "formats/selection.h"

namespace {

inline bool cont(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the XML 1.0 character that starts at p (before e), or 0 when the byte there
// starts none: a control character, a byte outside well-formed UTF-8, a surrogate, U+FFFE/F.
size_t xmlCharLength(const unsigned char* p, const unsigned char* e) {
    const unsigned char c = p[0];
    const size_t left = static_cast<size_t>(e - p);
    if (c < 0x80) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(p[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !cont(p[1]) || !cont(p[2])) return 0;
        if (c == 0xE0 && p[1] < 0xA0) return 0;  // overlong
        if (c == 0xED && p[1] >= 0xA0) return 0;  // surrogates
        if (c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE) return 0;  // U+FFFE, U+FFFF
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !cont(p[1]) || !cont(p[2]) || !cont(p[3])) return 0;
        if (c == 0xF0 && p[1] < 0x90) return 0;  // overlong
        if (c == 0xF4 && p[1] >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

bool xmlCanHold(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* e = p + s.size();
    while (p < e) {
        // ASCII text is the common case: a byte at a time without the decoder.
        if (*p >= 0x20 && *p < 0x80) {
            ++p;
            continue;
        }
        const size_t n = xmlCharLength(p, e);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

void appendXmlChar(std::string& out, char c) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    // A literal CR would read back as LF (XML folds line ends); a reference keeps it.
    case '\r': out += "&#13;"; break;
    default: out.push_back(c);
    }
}

// Node numbers by name number: a dense table unless the name table is much bigger than the
// graph, where a map of the names met keeps the cost to the graph's size.
class NodeIds {
public:
    NodeIds(int nameCount, size_t tuples)
        : dense_(static_cast<long long>(nameCount) <= 8LL * static_cast<long long>(tuples) + 4096),
          ids_(dense_ ? static_cast<size_t>(nameCount) + 1 : 0, 0) {}
    // The node's number, numbering the name when it is new.
    int id(int name, std::vector<int>& order) {
        int& slot = dense_ ? ids_[static_cast<size_t>(name)] : met_[name];
        if (slot == 0) {
            order.push_back(name);
            slot = static_cast<int>(order.size());
        }
        return slot;
    }

private:
    bool dense_;
    std::vector<int> ids_;
    std::unordered_map<int, int> met_;
};

constexpr const char* prologue =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns "
    "http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd\">\n"
    "  <key id=\"name\" for=\"node\" attr.name=\"name\" attr.type=\"string\"/>\n"
    "  <key id=\"relation\" for=\"edge\" attr.name=\"relation\" attr.type=\"string\"/>\n";

}  // namespace

bool appendGraphmlText(std::string& out, std::string_view name) {
    if (xmlCanHold(name)) {
        for (char c : name) appendXmlChar(out, c);
        return true;
    }
    static const char hex[] = "0123456789abcdef";
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* e = p + name.size();
    while (p < e) {
        const size_t n = xmlCharLength(p, e);
        if (n == 0) {
            out += "\\x";
            out.push_back(hex[*p >> 4]);
            out.push_back(hex[*p & 15]);
            ++p;
            continue;
        }
        if (*p == '\\') out.push_back('\\');
        for (size_t k = 0; k < n; ++k) appendXmlChar(out, static_cast<char>(p[k]));
        p += n;
    }
    return false;
}

void putgraphml(Core& vx, const std::string& fileName, const std::vector<int>& rels) {
    auto f = openOutput(vx, fileName);
    if (!f) return;
    const TupleStore& db = vx.db;
    const bool all = rels.empty();
    const std::vector<int> selected = selectedPositions(vx, rels);
    const size_t tuples = all ? static_cast<size_t>(db.DBSize) : selected.size();
    auto posAt = [&](size_t k) { return all ? static_cast<int>(k) + 1 : selected[k]; };

    // First pass: number the nodes and see whether any name needs the escaped form, which
    // decides the keys declared up front.
    NodeIds ids(vx.names.nameCount(), tuples);
    std::vector<int> nodes;
    std::vector<int> edgeEnds(2 * tuples);
    for (size_t k = 0; k < tuples; ++k) {
        const int i = posAt(k);
        edgeEnds[2 * k] = ids.id(db.DBSrc[i], nodes);
        edgeEnds[2 * k + 1] = ids.id(db.DBTrg[i], nodes);
    }
    bool nodeEscapes = false;
    for (int n : nodes)
        if (!xmlCanHold(vx.names.numName(n))) nodeEscapes = true;
    // Each relation's data element, worked out once.
    std::unordered_map<int, std::string> relData;
    bool relEscapes = false;
    for (size_t k = 0; k < tuples; ++k) {
        const int r = db.DBRel[posAt(k)];
        auto [it, fresh] = relData.try_emplace(r);
        if (!fresh) continue;
        std::string& d = it->second;
        d = "<data key=\"relation\">";
        const bool plain = appendGraphmlText(d, vx.names.numName(r));
        d += "</data>";
        if (!plain) {
            d += "<data key=\"relation.escaped\">true</data>";
            relEscapes = true;
        }
    }

    const bool ok = writeBuffered(vx, *f, fileName, [&](BufferedWriter& w) {
        std::string& b = w.buffer();
        b += prologue;
        if (nodeEscapes)
            b += "  <key id=\"escaped\" for=\"node\" attr.name=\"escaped\" attr.type=\"boolean\"/>\n";
        if (relEscapes)
            b += "  <key id=\"relation.escaped\" for=\"edge\" attr.name=\"relation.escaped\" "
                 "attr.type=\"boolean\"/>\n";
        b += "  <graph id=\"G\" edgedefault=\"directed\">\n";
        for (size_t k = 0; k < nodes.size() && w.ok(); ++k) {
            b += "    <node id=\"n";
            b += std::to_string(k + 1);
            b += "\"><data key=\"name\">";
            const bool plain = appendGraphmlText(b, vx.names.numName(nodes[k]));
            b += "</data>";
            if (!plain) b += "<data key=\"escaped\">true</data>";
            b += "</node>\n";
            w.flushIfFull();
        }
        for (size_t k = 0; k < tuples && w.ok(); ++k) {
            b += "    <edge id=\"e";
            b += std::to_string(k + 1);
            b += "\" source=\"n";
            b += std::to_string(edgeEnds[2 * k]);
            b += "\" target=\"n";
            b += std::to_string(edgeEnds[2 * k + 1]);
            b += "\">";
            b += relData[db.DBRel[posAt(k)]];
            b += "</edge>\n";
            w.flushIfFull();
        }
        b += "  </graph>\n</graphml>\n";
    });
    if (ok)
        vx.out << "Wrote " << nodes.size() << " nodes and " << tuples << " edges into file " << fileName << '\n';
    else
        reportWriteFailure(vx, fileName);
}
