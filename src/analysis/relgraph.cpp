// Adjacency of one relation and projections through it, for the analysis commands.
#include "factbase/core.h"
#include "analysis/relgraph.h"

#include <algorithm>

#include "factbase/marks.h"
#include "factbase/sorting.h"

// Holds one relation as two pairs of parallel arrays, one sorted by source and one by target, so
// that a lookup is a binary search yielding a slice of the values. Projection joins the slices of
// a set's members. The slices point into the arrays, so a rebuild through refresh invalidates
// those handed out before.
RelGraph::RelGraph(Core& vx, int rel) : vx_(vx), rel_(rel) { build(); }

void RelGraph::refresh() {
    if (static_cast<size_t>(relCount(vx_, rel_)) != built_) build();
}

void RelGraph::build() {
    const TupleStore& db = vx_.db;
    const Column& pos = relPositions(vx_, rel_);
    built_ = pos.size();
    auto fill = [&](const Column& keyCol, const Column& valCol, std::vector<int>& keys,
                    std::vector<int>& vals) {
        std::vector<int> idx(pos.begin(), pos.end());
        // Stability keeps store order among equal keys: tuples (5,9), (2,4), (5,1) give keys 2 5 5
        // and values 4 9 1.
        stableSortByColumn(keyCol, idx);
        keys.resize(idx.size());
        vals.resize(idx.size());
        for (size_t i = 0; i < idx.size(); ++i) {
            keys[i] = keyCol[idx[i]];
            vals[i] = valCol[idx[i]];
        }
    };
    fill(db.DBSrc, db.DBTrg, fKey_, fVal_);
    fill(db.DBTrg, db.DBSrc, bKey_, bVal_);
}

std::span<const int> RelGraph::lookup(const std::vector<int>& keys, const std::vector<int>& vals, int k) {
    // With keys 2 5 5, k = 5 gives two values from index 1; an absent key gives an empty span.
    auto [lo, hi] = std::equal_range(keys.begin(), keys.end(), k);
    return {vals.data() + (lo - keys.begin()), static_cast<size_t>(hi - lo)};
}

SetPtr projectForward(Core& vx, const RelGraph& g, const Set& s) {
    NameMarks seen(vx.marks);
    std::vector<int> found;
    for (int x : s)
        for (int t : g.targets(x))
            if (!seen.testAndSet(t)) found.push_back(t);
    sortAndCapNames(vx, found, seen, "Vexa set overflow. Increase 'shortListMax'");
    return std::make_unique<Set>(std::move(found));
}
