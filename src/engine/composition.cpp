// Composition R0 = R1 o R2: a merge join on the linking name, duplicates among the
// appended tuples removed (the last copy of each pair stays).
#include <algorithm>
#include <cstdio>

#include "engine/enginecore.h"
#include "engine/engine.h"
#include "interpreter/vexa.h"

using engine::KeyPos;

namespace {

// The relation's tuples keyed by one column, in that column's order, ties in store order;
// each entry carries the other column's name.
std::vector<KeyPos> byColumn(Vexa& vx, int rel, const std::vector<int>& column, const std::vector<int>& other) {
    const std::vector<int>& pos = relPositions(vx, rel);
    std::vector<KeyPos> v;
    v.reserve(pos.size());
    for (int p : pos) v.push_back({static_cast<uint64_t>(static_cast<uint32_t>(column[p])), other[p]});
    const long long t0 = vx.clockMs();
    engine::stableSortByKey(v);
    engine::sortLine(vx, static_cast<long long>(v.size()), t0);
    return v;
}

// One link: the runs of R1 (by target) and R2 (by source) that share it.
struct Run {
    size_t a1, a2, b1, b2;
};

}  // namespace

void relComposition(Vexa& vx, int R0, int R1, int R2) {
    TupleStore& db = vx.db;
    const long long oldDBSize = db.DBSize;
    const std::vector<KeyPos> a = byColumn(vx, R1, db.DBTrg, db.DBSrc);  // link, source
    const std::vector<KeyPos> b = byColumn(vx, R2, db.DBSrc, db.DBTrg);  // link, target

    std::vector<Run> runs;
    long long produced = 0;
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i].key < b[j].key) {
            ++i;
        } else if (a[i].key > b[j].key) {
            ++j;
        } else {
            Run r{i, i, j, j};
            while (r.a2 < a.size() && a[r.a2].key == a[i].key) ++r.a2;
            while (r.b2 < b.size() && b[r.b2].key == b[j].key) ++r.b2;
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
                    if (k % 1000 == 0) {
                        char num[32];
                        std::snprintf(num, sizeof num, "%3lld ", k);
                        vx.out << num;
                        engine::putPadded(vx, vx.names.numName(a[m1].pos), 25);
                        vx.out << ' ' << vx.names.numName(b[m2].pos) << '\n';
                    }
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
                const int x = a[m1].pos;
                for (size_t m2 = run.b2; m2-- > run.b1;) fresh.add(engine::pairKey(x, b[m2].pos));
            }
        }
        fresh.flush();
    }
    {
        const size_t at = static_cast<size_t>(appendTuples(vx, kept.size()));
        for (size_t i = 0, k = kept.size(); k-- > 0; ++i) {
            db.DBRel[at + i] = R0;
            db.DBSrc[at + i] = engine::keyHi(kept[k]);
            db.DBTrg[at + i] = engine::keyLo(kept[k]);
        }
    }

    engine::verbalAdded(vx, produced, oldDBSize + produced);
    registerRelation(vx, R0);
    if (produced > 0) {
        const long long t0 = vx.clockMs();
        for (int pass = 0; pass < 3; ++pass) engine::sortLine(vx, produced, t0);
    }
}
