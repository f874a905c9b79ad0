// The semi-naive closure that Vexa used before the per-source search, kept as the reference
// the tests and the engine benchmark compare against: each pass joins only the pairs new since
// the last pass with R1, testing every product against one hash set of the pairs found.
#pragma once
#include <algorithm>
#include <vector>

#include "engine/closure.h"
#include "engine/enginecore.h"
#include "factbase/core.h"
#include "factbase/marks.h"
#include "factbase/progress.h"
#include "factbase/sorting.h"
#include "factbase/tuplestore.h"

namespace oracle {

// R1 by source: for each source its targets in store order. A repeated target keeps only
// its last copy, which is the one that decides where a product stands among the new pairs;
// `copies` still counts every tuple, as the join produces one product per tuple.
struct Successors {
    engine::NameIntMap slot;      // source -> index into first/copies
    std::vector<int> first;       // start of the source's targets in `targets`, plus an end mark
    std::vector<long long> copies;
    std::vector<int> targets;
};

inline Successors successorsOf(const std::vector<KeyPos>& bySrc, const std::vector<int>& order,
                               const std::vector<char>& last) {
    Successors s{engine::NameIntMap(bySrc.size() / 2), {}, {}, {}};
    s.targets.reserve(bySrc.size());
    for (size_t i = 0; i < bySrc.size();) {
        size_t e = i;
        while (e < bySrc.size() && bySrc[e].key == bySrc[i].key) ++e;
        s.slot.put(static_cast<int>(bySrc[i].key), static_cast<int>(s.first.size()));
        s.first.push_back(static_cast<int>(s.targets.size()));
        s.copies.push_back(static_cast<long long>(e - i));
        for (size_t m = i; m < e; ++m)
            if (last[static_cast<size_t>(order[m])]) s.targets.push_back(bySrc[m].pos);
        i = e;
    }
    s.first.push_back(static_cast<int>(s.targets.size()));
    return s;
}

inline void transitiveClosure(Core& vx, int R0, int R1) {
    using engine::pairKey;
    vx.names.nameNum("S ");
    vx.names.nameNum("U ");
    vx.names.nameNum("P ");
    TupleStore& db = vx.db;
    const std::vector<int> pos = relPositionsCopy(vx, R1);
    const long long oldDBSize = db.DBSize;
    const long long R1Count = static_cast<long long>(pos.size());

    std::vector<KeyPos> bySrc(pos.size());
    for (size_t i = 0; i < pos.size(); ++i)
        bySrc[i] = {static_cast<uint64_t>(static_cast<uint32_t>(db.DBSrc[pos[i]])), static_cast<int>(i)};
    {
        const long long t0 = vx.clockMs();
        stableSortByKey(bySrc);
        sortTimeLines(vx, R1Count, t0);
    }
    std::vector<int> order(pos.size());
    for (size_t m = 0; m < bySrc.size(); ++m) {
        order[m] = bySrc[m].pos;
        bySrc[m].pos = db.DBTrg[pos[static_cast<size_t>(order[m])]];
    }

    engine::PairSet known(pos.size() * 4);
    long long resultCount = 0;
    std::vector<uint64_t> delta, next;

    engine::reserveTuples(vx, oldDBSize + R1Count);
    std::vector<char> last(pos.size(), 0);
    for (size_t i = pos.size(); i-- > 0;) {
        const uint64_t k = pairKey(db.DBSrc[pos[i]], db.DBTrg[pos[i]]);
        if (known.insert(k)) {
            last[i] = 1;
            delta.push_back(k);
        }
    }
    std::reverse(delta.begin(), delta.end());
    if (R1Count > 0) {
        const long long t0 = vx.clockMs();
        for (int pass = 0; pass < 3; ++pass) sortTimeLines(vx, R1Count, t0);
    }
    const Successors succ = successorsOf(bySrc, order, last);
    std::vector<KeyPos>().swap(bySrc);

    std::vector<KeyPos> byLink;
    while (!delta.empty()) {
        checkInterrupt();
        const long long t0 = vx.clockMs();
        byLink.clear();
        long long products = 0;
        for (size_t i = 0; i < delta.size(); ++i) {
            const int s = succ.slot.get(engine::keyLo(delta[i]));
            if (s < 0) continue;
            byLink.push_back({static_cast<uint64_t>(s), static_cast<int>(i)});
            products += succ.copies[static_cast<size_t>(s)];
        }
        stableSortByKey(byLink);
        sortTimeLines(vx, static_cast<long long>(delta.size()), t0);
        engine::reserveTuples(vx, oldDBSize + resultCount + static_cast<long long>(delta.size()) + products);
        sortTimeLines(vx, static_cast<long long>(delta.size()), t0);
        sortTimeLines(vx, static_cast<long long>(delta.size()), t0);
        appendPairs(vx, R0, delta.size(), [&](size_t i) {
            return std::pair(engine::keyHi(delta[i]), engine::keyLo(delta[i]));
        });
        resultCount += static_cast<long long>(delta.size());
        sortTimeLines(vx, products, t0);
        sortTimeLines(vx, products, t0);

        next.clear();
        {
            engine::BatchedInsert fresh(known, [&next](uint64_t k) { next.push_back(k); });
            for (size_t g = byLink.size(); g-- > 0;) {
                checkInterrupt();
                const int x = engine::keyHi(delta[static_cast<size_t>(byLink[g].pos)]);
                const size_t s = static_cast<size_t>(byLink[g].key);
                for (int t = succ.first[s + 1]; t-- > succ.first[s];)
                    fresh.add(pairKey(x, succ.targets[static_cast<size_t>(t)]));
            }
            fresh.flush();
        }
        std::reverse(next.begin(), next.end());
        delta.swap(next);
    }

    verbalAdded(vx, resultCount, db.DBSize);
    registerRelation(vx, R0);
}

inline void reflexiveTransitiveClosure(Core& vx, int R0, int R1) {
    TupleStore& db = vx.db;
    const int oldDBSize = db.DBSize;
    transitiveClosure(vx, R0, R1);
    for (int e : engine::storeEntities(vx, oldDBSize)) insertDB(vx, e, R0, e);
    deleteDuplicateTuples(vx, oldDBSize + 1);
}

}  // namespace oracle
