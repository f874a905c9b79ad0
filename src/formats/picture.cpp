// Collecting a picture: nodes and edges of the listed relations, nested by a containment tree.
#include "formats/picture.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "factbase/core.h"
#include "factbase/interrupt.h"
#include "formats/blockio.h"
#include "formats/fileaccess.h"
#include "formats/listfiles.h"

// The lead byte picks the length, and the second byte is then checked more narrowly where the lead
// alone would let in a bad code point. Reads past the end yield 0, which is no continuation byte,
// so a sequence cut off by the end of the text gives 0. At i == s.size() that same 0 counts as
// ASCII and gives 1, so callers must keep i below the size.
size_t utf8Length(std::string_view s, size_t i) {
    const auto at = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const auto cont = [&](size_t k) { return (at(k) & 0xC0u) == 0x80u; };
    const unsigned c = at(i);
    if (c < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned d = at(i + 1);
        if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F)) return 0;  // overlong, surrogate
        return cont(i + 1) && cont(i + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned d = at(i + 1);
        // F0 followed by less than 0x90 is overlong; F4 followed by more than 0x8F lies above
        // U+10FFFF.
        if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F)) return 0;
        return cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

namespace {

// Mentioning a name and making it an entity are separate steps: a name met only in the containment
// gets its place in the order without entering the picture. Indices into ents are provisional
// until buildPicture renumbers them.
struct Builder {
    std::vector<Picture::Entity> ents;
    std::unordered_map<int, int> index;           // name number -> entity
    std::unordered_map<int, long long> firstSeen; // name number -> order of first mention
    long long mentions = 0;

    // The counter advances for repeats too, so the numbers have gaps; only their order matters.
    void mention(int name) { firstSeen.try_emplace(name, mentions++); }
    // Adding an entity can reallocate ents, so no reference into it may be held across this call.
    int entityOf(int name) {
        const auto [it, added] = index.try_emplace(name, static_cast<int>(ents.size()));
        if (added) {
            ents.emplace_back();
            ents.back().name = name;
        }
        return it->second;
    }
    // at() throws for a name never mentioned, so each name must go through mention() before its
    // entity is sorted.
    long long key(int e) const { return firstSeen.at(ents[static_cast<size_t>(e)].name); }
};

}  // namespace

int Picture::drawnCount() const {
    return static_cast<int>(std::count_if(entities.begin(), entities.end(), [](const Entity& e) { return e.drawn; }));
}

int Picture::containerCount() const {
    return static_cast<int>(
        std::count_if(entities.begin(), entities.end(), [](const Entity& e) { return !e.children.empty(); }));
}

size_t Picture::edgeCount() const {
    size_t n = 0;
    for (const auto& r : edges) n += r.size();
    return n;
}

// Works in stages that depend on their order: first parents, edges, ancestors, cycle cuts, sorted
// children, then the final numbering. Until that last stage edges and parents hold Builder
// indices.
Picture buildPicture(Core& vx, const std::vector<int>& relations, int contain) {
    Picture p;
    p.relations = relations;
    p.contain = contain;
    Builder b;
    const TupleStore& db = vx.db;

    // The containment's first parent of every name, and which names have more than one.
    std::unordered_map<int, int> parentOf;
    std::unordered_set<int> several;
    if (contain) {
        for (int i : relPositions(vx, contain)) {
            const int src = db.DBSrc[i], trg = db.DBTrg[i];
            b.mention(src);
            b.mention(trg);
            if (src == trg) continue;  // containing itself places nothing
            // The first tuple wins. A repeat of the same parent is not a second one; only a
            // different source marks the name.
            const auto [it, first] = parentOf.try_emplace(trg, src);
            if (!first && it->second != src) several.insert(trg);
        }
    }

    p.edges.resize(relations.size());
    for (size_t r = 0; r < relations.size(); ++r) {
        // Fresh for each relation, so the same pair in two relations stays two edges.
        std::unordered_set<uint64_t> seen;
        for (int i : relPositions(vx, relations[r])) {
            checkInterrupt();
            const int src = db.DBSrc[i], trg = db.DBTrg[i];
            b.mention(src);
            b.mention(trg);
            const int s = b.entityOf(src), t = b.entityOf(trg);
            b.ents[static_cast<size_t>(s)].drawn = b.ents[static_cast<size_t>(t)].drawn = true;
            // Both indices are packed into one key, source in the high half: s = 2, t = 5 gives 2
            // * 2^32 + 5.
            if (seen.insert(static_cast<uint64_t>(static_cast<uint32_t>(s)) << 32 | static_cast<uint32_t>(t)).second)
                p.edges[r].push_back({s, t});
        }
    }

    // Every entity's first parent joins the picture, up to the top (the list grows as it goes).
    if (contain) {
        // The size is read anew on each pass, so parents appended here get their own parents in
        // turn. It ends even on a cycle, since a name is added only once.
        for (size_t e = 0; e < b.ents.size(); ++e) {
            const int name = b.ents[e].name;
            if (several.count(name)) ++p.severalParents;
            if (const auto it = parentOf.find(name); it != parentOf.end()) {
                // Fetched into a local first, because entityOf may move the element that is
                // assigned next.
                const int parent = b.entityOf(it->second);
                b.ents[e].parent = parent;
            }
        }
        // A cycle of first parents is cut where a walk up from the earliest entity closes it.
        std::vector<char> state(b.ents.size(), 0);  // 0 unseen, 1 on the walk, 2 done
        std::vector<int> path;
        for (size_t e = 0; e < b.ents.size(); ++e) {
            int x = static_cast<int>(e);
            path.clear();
            while (x >= 0 && state[static_cast<size_t>(x)] == 0) {
                state[static_cast<size_t>(x)] = 1;
                path.push_back(x);
                const int up = b.ents[static_cast<size_t>(x)].parent;
                // With A in B, B in C and C in A, the walk from A reaches C, whose parent A is
                // still on the walk. C becomes a root, and B and A stay nested below it.
                if (up >= 0 && state[static_cast<size_t>(up)] == 1) {
                    b.ents[static_cast<size_t>(x)].parent = -1;
                    ++p.cycleBreaks;
                    break;
                }
                x = up;
            }
            // Marked done, so a later walk that runs into these stops there and does not take it
            // for a cycle.
            for (int y : path) state[static_cast<size_t>(y)] = 2;
        }
    }

    // Children and roots in the order the facts first mention them.
    std::vector<int> roots;
    for (size_t e = 0; e < b.ents.size(); ++e) {
        const int up = b.ents[e].parent;
        (up < 0 ? roots : b.ents[static_cast<size_t>(up)].children).push_back(static_cast<int>(e));
    }
    // Each name has its own mention number, so there are no ties and the order is fully
    // determined.
    const auto byMention = [&](int x, int y) { return b.key(x) < b.key(y); };
    std::sort(roots.begin(), roots.end(), byMention);
    for (auto& ent : b.ents) std::sort(ent.children.begin(), ent.children.end(), byMention);

    // Renumber in preorder.
    std::vector<int> order;  // new index -> old
    order.reserve(b.ents.size());
    // Pushed in reverse so that the first root is popped first; children likewise. The walk
    // reaches every entity only because the cycles were cut before.
    std::vector<int> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        const int x = stack.back();
        stack.pop_back();
        order.push_back(x);
        const auto& ch = b.ents[static_cast<size_t>(x)].children;
        stack.insert(stack.end(), ch.rbegin(), ch.rend());
    }
    std::vector<int> renumber(b.ents.size());
    // Inverts order: for {2, 0, 1}, old 2 becomes 0, old 0 becomes 1 and old 1 becomes 2.
    for (size_t i = 0; i < order.size(); ++i) renumber[static_cast<size_t>(order[i])] = static_cast<int>(i);
    p.entities.reserve(order.size());
    for (const int old : order) {
        Picture::Entity e = std::move(b.ents[static_cast<size_t>(old)]);
        if (e.parent >= 0) {
            e.parent = renumber[static_cast<size_t>(e.parent)];
            e.depth = p.entities[static_cast<size_t>(e.parent)].depth + 1;  // parents come first
        }
        for (int& c : e.children) c = renumber[static_cast<size_t>(c)];
        p.entities.push_back(std::move(e));
    }
    for (const int r : roots) p.roots.push_back(renumber[static_cast<size_t>(r)]);
    for (auto& rel : p.edges)
        for (auto& edge : rel) {
            edge.src = renumber[static_cast<size_t>(edge.src)];
            edge.trg = renumber[static_cast<size_t>(edge.trg)];
        }
    return p;
}

// The first loop only measures the well-formed prefix, so good text is copied once, unchanged.
std::string asUtf8(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t n = utf8Length(text, i);
        if (n == 0) break;
        i += n;
    }
    if (i == text.size()) return std::string(text);
    out.assign(text.substr(0, i));
    while (i < text.size()) {
        if (const size_t n = utf8Length(text, i); n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // Only bytes from 0x80 up get here, so two bytes always suffice: E9 becomes C3 A9.
            const auto b = static_cast<unsigned char>(text[i++]);
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

bool writePictureFile(Core& vx, const std::string& fileName, std::string_view bytes) {
    auto f = openForPut(vx, fileName);
    if (!f) return false;
    const bool ok = writeBuffered(vx, *f, fileName, [&](BufferedWriter& w) { w.put(bytes); });
    if (!ok) reportWriteFailure(vx, fileName);
    return ok;
}

namespace {
std::string plural(size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }
}  // namespace

// A container that is also an end of an edge counts both as a node and as a container.
void reportPictureWritten(Core& vx, const Picture& p, const std::string& fileName) {
    vx.out << "Wrote " << plural(static_cast<size_t>(p.drawnCount()), "node");
    if (p.contain) vx.out << ", " << plural(static_cast<size_t>(p.containerCount()), "container");
    vx.out << " and " << plural(p.edgeCount(), "edge") << " of " << plural(p.relations.size(), "relation")
           << " into file " << fileName << '\n';
}

void reportContainment(Core& vx, const Picture& p) {
    if (!p.contain) return;
    const std::string c(vx.names.numName(p.contain));
    if (p.severalParents > 0)
        vx.out << "***Warning: " << p.severalParents << (p.severalParents == 1 ? " node has" : " nodes have")
               << " several parents in " << c << "; each is drawn under its first\n";
    if (p.cycleBreaks > 0)
        vx.out << "***Warning: " << c << " has " << p.cycleBreaks << (p.cycleBreaks == 1 ? " cycle" : " cycles")
               << "; " << (p.cycleBreaks == 1 ? "one node is" : "a node of each is")
               << " drawn at the top instead of under its parent\n";
}
