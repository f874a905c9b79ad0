// Transitive and reflexive transitive closure, evaluated semi-naively: each pass joins only
// the pairs new since the last pass with R1. Results stand in order of discovery.
#include <algorithm>

#include "engine/enginecore.h"
#include "engine/engine.h"
#include "factbase/sorting.h"
#include "interpreter/vexa.h"

using engine::KeyPos;
using engine::pairKey;

namespace {

// R1 by source: for each source its targets in store order. A repeated target keeps only
// its last copy, which is the one that decides where a product stands among the new pairs;
// `copies` still counts every tuple, as the join produces one product per tuple.
struct Successors {
    engine::NameIntMap slot;      // source -> index into first/copies
    std::vector<int> first;       // start of the source's targets in `targets`, plus an end mark
    std::vector<long long> copies;
    std::vector<int> targets;
};

Successors successorsOf(Vexa& vx, const std::vector<int>& pos) {
    const TupleStore& db = vx.db;
    std::vector<KeyPos> bySrc;
    bySrc.reserve(pos.size());
    for (int p : pos) bySrc.push_back({static_cast<uint64_t>(static_cast<uint32_t>(db.DBSrc[p])), p});
    const long long t0 = vx.clockMs();
    engine::stableSortByKey(bySrc);
    engine::sortLine(vx, static_cast<long long>(bySrc.size()), t0);

    Successors s{engine::NameIntMap(pos.size() / 2), {}, {}, {}};
    s.targets.reserve(pos.size());
    engine::PairSet seen(pos.size());
    for (size_t i = 0; i < bySrc.size();) {
        size_t e = i;
        while (e < bySrc.size() && bySrc[e].key == bySrc[i].key) ++e;
        const int y = static_cast<int>(bySrc[i].key);
        s.slot.put(y, static_cast<int>(s.first.size()));
        s.first.push_back(static_cast<int>(s.targets.size()));
        s.copies.push_back(static_cast<long long>(e - i));
        const size_t start = s.targets.size();
        for (size_t m = e; m-- > i;) {
            const int z = db.DBTrg[bySrc[m].pos];
            if (seen.insert(pairKey(y, z))) s.targets.push_back(z);
        }
        std::reverse(s.targets.begin() + static_cast<long>(start), s.targets.end());
        i = e;
    }
    s.first.push_back(static_cast<int>(s.targets.size()));
    return s;
}

}  // namespace

void transitiveClosure2(Vexa& vx, int R0, int R1) {
    vx.names.nameNum("S ");
    vx.names.nameNum("U ");
    vx.names.nameNum("P ");
    TupleStore& db = vx.db;
    const std::vector<int> pos = relPositions(vx, R1);
    const Successors succ = successorsOf(vx, pos);
    const long long oldDBSize = db.DBSize;
    const long long R1Count = static_cast<long long>(pos.size());

    // Known pairs: the accumulated result plus the current delta.
    engine::PairSet known(pos.size() * 2);
    std::vector<uint64_t> result;  // the accumulated result, in order of discovery
    std::vector<uint64_t> delta, next;

    // Initial delta: R1's pairs, the last copy of each, in store order.
    engine::reserveTuples(vx, oldDBSize + R1Count);
    for (size_t i = pos.size(); i-- > 0;) {
        const uint64_t k = pairKey(db.DBSrc[pos[i]], db.DBTrg[pos[i]]);
        if (known.insert(k)) delta.push_back(k);
    }
    std::reverse(delta.begin(), delta.end());
    if (R1Count > 0) {
        const long long t0 = vx.clockMs();
        for (int pass = 0; pass < 3; ++pass) engine::sortLine(vx, R1Count, t0);
    }

    std::vector<KeyPos> byLink;
    while (!delta.empty()) {
        checkInterrupt();
        const long long t0 = vx.clockMs();
        // Delta entries grouped by target (the link), in delta order within a link.
        byLink.clear();
        long long products = 0;
        for (size_t i = 0; i < delta.size(); ++i) {
            const int y = engine::keyLo(delta[i]);
            const int s = succ.slot.get(y);
            if (s < 0) continue;
            byLink.push_back({static_cast<uint64_t>(static_cast<uint32_t>(y)), static_cast<int>(i)});
            products += succ.copies[static_cast<size_t>(s)];
        }
        engine::stableSortByKey(byLink);
        engine::sortLine(vx, static_cast<long long>(delta.size()), t0);
        // The store held the result, the delta and this pass's products at once.
        engine::reserveTuples(vx, oldDBSize + static_cast<long long>(result.size() + delta.size()) + products);
        engine::sortLine(vx, static_cast<long long>(delta.size()), t0);
        engine::sortLine(vx, static_cast<long long>(delta.size()), t0);
        result.insert(result.end(), delta.begin(), delta.end());
        engine::sortLine(vx, products, t0);
        engine::sortLine(vx, products, t0);

        // New pairs in the order of their last production: walk the products backwards.
        next.clear();
        for (size_t g = byLink.size(); g-- > 0;) {
            checkInterrupt();
            const uint64_t d = delta[static_cast<size_t>(byLink[g].pos)];
            const int x = engine::keyHi(d);
            const int s = succ.slot.get(engine::keyLo(d));
            for (int t = succ.first[static_cast<size_t>(s) + 1]; t-- > succ.first[static_cast<size_t>(s)];) {
                const uint64_t k = pairKey(x, succ.targets[static_cast<size_t>(t)]);
                if (known.insert(k)) next.push_back(k);
            }
        }
        std::reverse(next.begin(), next.end());
        delta.swap(next);
    }

    for (uint64_t k : result) insertDB(vx, engine::keyHi(k), R0, engine::keyLo(k));
    engine::verbalAdded(vx, static_cast<long long>(result.size()), db.DBSize);
    registerRelation(vx, R0);
}

void reflexiveTransitiveClosure(Vexa& vx, int R0, int R1) {
    TupleStore& db = vx.db;
    const int oldDBSize = db.DBSize;
    transitiveClosure2(vx, R0, R1);
    // The identity on every entity of the fact base as it stood before the call.
    std::vector<int> entities;
    {
        NameMarks seen(vx.marks);
        for (int i = 1; i <= oldDBSize; ++i) {
            if (!seen.testAndSet(db.DBSrc[i])) entities.push_back(db.DBSrc[i]);
            if (!seen.testAndSet(db.DBTrg[i])) entities.push_back(db.DBTrg[i]);
        }
    }
    std::sort(entities.begin(), entities.end());
    for (int e : entities) insertDB(vx, e, R0, e);
    deleteDuplicateTuples(vx, oldDBSize + 1);
}
