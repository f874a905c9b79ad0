// Composition R0 = R1 o R2: a merge join on the linking name, duplicates among the
// appended tuples removed (the last copy of each pair stays).
#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/enginecore.h"
#include "engine/engine.h"
#include "factbase/core.h"
#include "factbase/progress.h"
#include "factbase/sorting.h"

namespace {

// A tuple keyed by one column: the link name in the high half, the other column's name in
// the low half, so that a sort moves 8 bytes an entry.
inline uint32_t linkOf(uint64_t e) { return static_cast<uint32_t>(e >> 32); }
inline int otherOf(uint64_t e) { return static_cast<int>(static_cast<uint32_t>(e)); }

// Stable sort on the link only, so that entries with one link keep their order.
void sortByLink(std::vector<uint64_t>& v, uint32_t maxLink) {
    if (v.size() < 1024) {
        std::stable_sort(v.begin(), v.end(), [](uint64_t x, uint64_t y) { return linkOf(x) < linkOf(y); });
        return;
    }
    stableRadixSort(v, std::bit_width(maxLink), [](uint64_t e) { return e >> 32; });
}

// The relation's tuples keyed by one column, in that column's order, ties in store order.
std::vector<uint64_t> byColumn(Core& vx, int rel, const Column& column, const Column& other) {
    const Column& pos = relPositions(vx, rel);
    std::vector<uint64_t> v(pos.size());
    uint32_t maxLink = 0;
    for (size_t i = 0; i < pos.size(); ++i) {
        const uint32_t link = static_cast<uint32_t>(column[static_cast<size_t>(pos[i])]);
        maxLink = std::max(maxLink, link);
        v[i] = static_cast<uint64_t>(link) << 32 | static_cast<uint32_t>(other[static_cast<size_t>(pos[i])]);
    }
    const long long t0 = vx.clockMs();
    sortByLink(v, maxLink);
    sortTimeLines(vx, static_cast<long long>(v.size()), t0);
    return v;
}

// One link: the runs of R1 (by target) and R2 (by source) that share it.
struct Run {
    size_t a1, a2, b1, b2;
};

}  // namespace

void relComposition(Core& vx, int R0, int R1, int R2) {
    TupleStore& db = vx.db;
    const long long oldDBSize = db.DBSize;
    const std::vector<uint64_t> a = byColumn(vx, R1, db.DBTrg, db.DBSrc);  // link, source
    const std::vector<uint64_t> b = byColumn(vx, R2, db.DBSrc, db.DBTrg);  // link, target

    std::vector<Run> runs;
    long long produced = 0;
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (linkOf(a[i]) < linkOf(b[j])) {
            ++i;
        } else if (linkOf(a[i]) > linkOf(b[j])) {
            ++j;
        } else {
            Run r{i, i, j, j};
            while (r.a2 < a.size() && linkOf(a[r.a2]) == linkOf(a[i])) ++r.a2;
            while (r.b2 < b.size() && linkOf(b[r.b2]) == linkOf(b[j])) ++r.b2;
            produced += static_cast<long long>(r.a2 - r.a1) * static_cast<long long>(r.b2 - r.b1);
            runs.push_back(r);
            i = r.a2;
            j = r.b2;
        }
    }

    // The join's products in production order: links ascending, R1's run in store order
    // and, inside, R2's run in store order. Every copy counts for the announcements;
    // only the last copy of each pair is stored.
    if (vx.opt.progress) {
        long long k = 0;
        for (const Run& r : runs)
            for (size_t m1 = r.a1; m1 < r.a2; ++m1)
                for (size_t m2 = r.b1; m2 < r.b2; ++m2) {
                    ++k;
                    engine::reserveTuples(vx, oldDBSize + k);
                    pairProgress(vx, k, otherOf(a[m1]), otherOf(b[m2]));
                }
    } else {
        engine::reserveTuples(vx, oldDBSize + produced);
    }

    // Walking the products backwards, the first sight of a pair is its last copy.
    std::vector<uint64_t> kept;
    {
        // Sized for the products, up to a bound: copies are usually few.
        const long long bound = 4 * static_cast<long long>(std::max(a.size(), b.size())) + 1024;
        engine::PairSet seen(static_cast<size_t>(std::min(produced, bound)));
        engine::BatchedInsert fresh(seen, [&kept](uint64_t k) { kept.push_back(k); });
        for (size_t r = runs.size(); r-- > 0;) {
            checkInterrupt();
            const Run& run = runs[r];
            for (size_t m1 = run.a2; m1-- > run.a1;) {
                const int x = otherOf(a[m1]);
                for (size_t m2 = run.b2; m2-- > run.b1;) fresh.add(engine::pairKey(x, otherOf(b[m2])));
            }
        }
        fresh.flush();
    }
    // kept holds the result backwards.
    appendPairs(vx, R0, kept.size(), [&](size_t i) {
        const uint64_t key = kept[kept.size() - 1 - i];
        return std::pair(engine::keyHi(key), engine::keyLo(key));
    });

    verbalAdded(vx, produced, oldDBSize + produced);
    registerRelation(vx, R0);
    if (produced > 0) {
        const long long t0 = vx.clockMs();
        for (int pass = 0; pass < 3; ++pass) sortTimeLines(vx, produced, t0);
    }
}
