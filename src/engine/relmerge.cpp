// Intersection, difference and the six comparisons of relations: both operands in pair
// order, walked side by side.
#include <string>

#include "engine/enginecore.h"
#include "engine/engine.h"
#include "factbase/core.h"
#include "factbase/progress.h"
#include "factbase/sorting.h"

namespace {

// The relation's tuples as (pair, position) in pair order, copies in store order.
std::vector<KeyPos> pairsInOrder(Core& vx, int rel) {
    const Column& pos = relPositions(vx, rel);
    std::vector<KeyPos> v;
    v.reserve(pos.size());
    for (int p : pos) v.push_back({engine::pairKey(vx.db.DBSrc[p], vx.db.DBTrg[p]), p});
    const long long t0 = vx.clockMs();
    stableSortByKey(v);
    // Announced as two ordering passes (by target, then by source), as users of timing know it.
    sortTimeLines(vx, static_cast<long long>(v.size()), t0);
    sortTimeLines(vx, static_cast<long long>(v.size()), t0);
    return v;
}

}  // namespace

void relMerge(Core& vx, std::string_view op, int R0, int R1, int R2, bool& excessOnLeft,
              bool& excessOnRight) {
    excessOnLeft = excessOnRight = false;
    const bool inter = op == "^", diff = op == "-";
    const bool compare = op == "==" || op == "=" || op == "~=" || op == "<" || op == "<=" ||
                         op == ">" || op == ">=";
    if (!inter && !diff && !compare) {
        vx.fail("###ERROR: unknown relation operator '", op, "'");
        return;
    }
    const std::vector<KeyPos> a = pairsInOrder(vx, R1);
    const std::vector<KeyPos> b = pairsInOrder(vx, R2);
    const size_t n1 = a.size(), n2 = b.size();
    long long added = 0;
    auto append = [&](uint64_t key) {
        insertDB(vx, engine::keyHi(key), R0, engine::keyLo(key));
        ++added;
    };
    size_t i = 0, j = 0;
    while (i < n1) {
        if (j >= n2) {
            excessOnLeft = true;
            if (!diff) break;
            append(a[i++].key);
        } else if (a[i].key < b[j].key) {
            excessOnLeft = true;
            if (diff) append(a[i].key);
            ++i;
        } else if (a[i].key > b[j].key) {
            excessOnRight = true;
            ++j;
        } else {
            // Equal pairs are skipped as whole runs on both sides.
            const uint64_t k = a[i].key;
            if (inter) append(k);
            while (i < n1 && a[i].key == k) ++i;
            while (j < n2 && b[j].key == k) ++j;
        }
    }
    if (j < n2) excessOnRight = true;
    if (compare) return;
    verbalAdded(vx, added, vx.db.DBSize);
    registerRelation(vx, R0);
}

void relIntersection(Core& vx, int R0, int R1, int R2) {
    bool l = false, r = false;
    relMerge(vx, "^", R0, R1, R2, l, r);
}

void relDifference(Core& vx, int R0, int R1, int R2) {
    bool l = false, r = false;
    relMerge(vx, "-", R0, R1, R2, l, r);
}

bool relComparison(Core& vx, std::string_view op, int R1, int R2) {
    bool L = false, R = false;
    relMerge(vx, op, 0, R1, R2, L, R);
    return engine::comparisonHolds(op, L, R);
}
