// Dominance: the "dominate" relation of a graph, from the artificial root, by the iterative
// data-flow algorithm over dominator sets held as bitsets.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>
#include <unordered_map>

#include "analysis/analysis.h"
#include "factbase/core.h"
#include "factbase/outofmemory.h"
#include "factbase/sorting.h"

namespace {

// Dominator sets of nodes 1..n. Nodes are numbered in breadth-first order and every node
// but the root has its discoverer, a lower-numbered node, among its predecessors; so once
// node k has been dealt with, its set lies within 1..k, and row k needs only k bits. Before
// that its set is still every node, kept as a flag.
class DomSets {
public:
    explicit DomSets(int n) : n_(n), offset_(static_cast<size_t>(n) + 2), all_(static_cast<size_t>(n) + 1, 1) {
        for (int k = 1; k <= n; ++k) offset_[k + 1] = offset_[k] + words(k);
        bits_.assign(offset_[n + 1], 0);
    }
    static size_t words(int k) { return (static_cast<size_t>(k) + 63) / 64; }
    bool isAll(int k) const { return all_[k]; }
    uint64_t* row(int k) { return bits_.data() + offset_[k]; }
    const uint64_t* row(int k) const { return bits_.data() + offset_[k]; }
    void setRow(int k, const std::vector<uint64_t>& w) {
        std::copy(w.begin(), w.begin() + static_cast<long>(words(k)), row(k));
        all_[k] = 0;
    }
    // Members in increasing order.
    template <class F>
    void forEach(int k, F&& f) const {
        if (all_[k]) {
            for (int d = 1; d <= n_; ++d) f(d);
            return;
        }
        const uint64_t* r = row(k);
        for (size_t w = 0; w < words(k); ++w)
            for (uint64_t b = r[w]; b; b &= b - 1) f(static_cast<int>(w * 64) + std::countr_zero(b) + 1);
    }

private:
    int n_;
    std::vector<size_t> offset_;
    std::vector<char> all_;
    std::vector<uint64_t> bits_;
};

void setBit(std::vector<uint64_t>& w, int d) { w[(d - 1) / 64] |= uint64_t{1} << ((d - 1) % 64); }

}  // namespace

void domination(Core& vx, std::string_view relText) {
    TupleStore& db = vx.db;
    const int rel = vx.names.nameNum(relText);
    const int root = vx.names.nameNum("artificial_node_n0");
    if (!isRelNum(vx, rel)) {
        vx.fail("Sorry, ", relText, " is not a relation");
        return;
    }
    // The stage lines and the line per node and pass report the work, not its result:
    // `option quiet` leaves them out.
    const bool report = !vx.opt.quiet;
    if (report) vx.out << "point  1\n";

    // Reachability in rounds: each round adds the targets of the tuples leaving the nodes
    // added by the round before, in the store order of those tuples.
    std::vector<int> bySrc = relPositionsCopy(vx, rel);
    stableSortByColumn(db.DBSrc, bySrc);
    std::vector<int> srcKey(bySrc.size());
    for (size_t i = 0; i < bySrc.size(); ++i) srcKey[i] = db.DBSrc[bySrc[i]];
    NameList allNodeSet;
    std::unordered_map<int, int> nodeOf;  // name number -> node index
    listInsertUnique(vx, allNodeSet, root);
    nodeOf[root] = 1;
    size_t frontierBegin = 0;
    std::vector<int> found;
    while (frontierBegin < static_cast<size_t>(allNodeSet.size())) {
        const size_t frontierEnd = static_cast<size_t>(allNodeSet.size());
        found.clear();
        for (size_t f = frontierBegin; f < frontierEnd; ++f) {
            auto [lo, hi] = std::equal_range(srcKey.begin(), srcKey.end(), allNodeSet[static_cast<int>(f)]);
            found.insert(found.end(), bySrc.begin() + (lo - srcKey.begin()), bySrc.begin() + (hi - srcKey.begin()));
        }
        std::sort(found.begin(), found.end());
        for (int p : found) {
            const int t = db.DBTrg[p];
            if (allNodeSet.contains(t)) continue;
            listInsertUnique(vx, allNodeSet, t);
            nodeOf[t] = allNodeSet.size();
        }
        frontierBegin = frontierEnd;
    }
    const int n = allNodeSet.size();

    if (report) vx.out << "point 2\n";
    std::unique_ptr<DomSets> dom;
    std::vector<std::vector<int>> predSet;
    try {
        dom = std::make_unique<DomSets>(n);
        predSet.resize(static_cast<size_t>(n) + 1);
    } catch (const std::bad_alloc&) {
        // Like any command that runs out of memory: undone at the prompt, the end of a script;
        // the line says "***Sorry, out of memory [in domination]" and what to try.
        throw OutOfMemory("the dominance table", false, " [in domination]");
    }
    if (report)
        for (int k = 100; k <= n; k += 100) vx.out << k << '\n';

    if (report) vx.out << "point 3\n";
    for (int p : relPositions(vx, rel)) {
        auto t = nodeOf.find(db.DBTrg[p]);
        if (t == nodeOf.end()) continue;
        auto s = nodeOf.find(db.DBSrc[p]);
        if (s != nodeOf.end()) predSet[t->second].push_back(s->second);
    }
    for (auto& ps : predSet) {
        std::sort(ps.begin(), ps.end());
        ps.erase(std::unique(ps.begin(), ps.end()), ps.end());
    }

    if (report) vx.out << "point 4\n";
    std::vector<uint64_t> newDom(DomSets::words(n));
    std::fill(newDom.begin(), newDom.end(), 0);
    setBit(newDom, 1);
    dom->setRow(1, newDom);

    if (report) vx.out << "point 5\n";
    bool changed = true;
    while (changed) {
        changed = false;
        for (int k = 2; k <= n; ++k) {
            checkInterrupt();
            if (report) vx.out << "Dealing with node " << allNodeSet[k - 1] << " -> " << k << '\n';
            const size_t wk = DomSets::words(k);
            bool all = true;  // the intersection of no set yet: every node
            size_t len = 0;   // words of newDom that may hold members; the rest are zero
            for (int p : predSet[k]) {
                if (dom->isAll(p)) continue;
                const uint64_t* r = dom->row(p);
                if (all) {
                    len = std::min(wk, DomSets::words(p));
                    std::copy(r, r + len, newDom.begin());
                    all = false;
                } else {
                    len = std::min(len, DomSets::words(p));
                    for (size_t w = 0; w < len; ++w) newDom[w] &= r[w];
                }
            }
            if (all) continue;  // still every node, as before
            std::fill(newDom.begin() + static_cast<long>(len), newDom.begin() + static_cast<long>(wk), 0);
            if (k % 64) newDom[wk - 1] &= (uint64_t{1} << (k % 64)) - 1;
            setBit(newDom, k);
            bool differs;
            if (dom->isAll(k)) {
                size_t members = 0;
                for (size_t w = 0; w < wk; ++w) members += static_cast<size_t>(std::popcount(newDom[w]));
                differs = members != static_cast<size_t>(n);
            } else {
                differs = !std::equal(newDom.begin(), newDom.begin() + static_cast<long>(wk), dom->row(k));
            }
            if (differs) changed = true;
            dom->setRow(k, newDom);
        }
    }

    const int dominate = vx.names.nameNum("dominate");
    for (int k = 1; k <= n; ++k)
        dom->forEach(k, [&](int d) { insertDB(vx, allNodeSet[d - 1], dominate, allNodeSet[k - 1]); });
    registerRelation(vx, dominate);
}
