// Counting and ranking: the number of distinct targets of every source (count R) and the
// tuples with the largest numeric targets (top N R).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/densegraph.h"
#include "engine/enginecore.h"
#include "engine/queries.h"
#include "factbase/core.h"
#include "factbase/progress.h"

void countTargets(Core& vx, int R0, int R1) {
    const int nameCount = vx.names.nameCount();
    std::vector<int> sources;  // slot -> name, in order of first appearance as a source
    std::vector<int> first, grouped;
    {
        const Column& pos = relPositions(vx, R1);
        const size_t e = pos.size();
        engine::DenseIds slots(nameCount);
        std::vector<int> slotOf(e);
        for (size_t i = 0; i < e; ++i) slotOf[i] = slots.idOf(vx.db.DBSrc[static_cast<size_t>(pos[i])], sources);
        // The targets grouped by source, so that one stamp per target name tells repeats apart.
        first.assign(sources.size() + 1, 0);
        for (int s : slotOf) ++first[static_cast<size_t>(s) + 1];
        for (size_t k = 0; k < sources.size(); ++k) first[k + 1] += first[k];
        std::vector<int> fill(first.begin(), first.end() - 1);
        grouped.resize(e);
        for (size_t i = 0; i < e; ++i)
            grouped[static_cast<size_t>(fill[static_cast<size_t>(slotOf[i])]++)] = vx.db.DBTrg[static_cast<size_t>(pos[i])];
    }
    checkInterrupt();
    engine::ZeroedArray<int> stamp(static_cast<size_t>(nameCount) + 1);
    std::vector<int> counts(sources.size());
    for (size_t s = 0; s < sources.size(); ++s) {
        int c = 0;
        for (int k = first[s]; k < first[s + 1]; ++k) {
            int& mark = stamp[static_cast<size_t>(grouped[static_cast<size_t>(k)])];
            if (mark != static_cast<int>(s) + 1) {
                mark = static_cast<int>(s) + 1;
                ++c;
            }
        }
        counts[s] = c;
    }
    // Each count's name is interned once: counts are few next to sources.
    std::vector<int> numberName;
    for (int& c : counts) {
        if (static_cast<size_t>(c) >= numberName.size()) numberName.resize(static_cast<size_t>(c) + 1, 0);
        int& name = numberName[static_cast<size_t>(c)];
        if (name == 0) name = vx.names.nameNum(std::to_string(c));
        c = name;
    }
    appendPairs(vx, R0, sources.size(), [&](size_t k) { return std::pair(sources[k], counts[k]); });
    verbalAdded(vx, static_cast<long long>(sources.size()), vx.db.DBSize);
    registerRelation(vx, R0);
}

void topByTarget(Core& vx, int R0, int R1, long long n, NumberReader readNumber) {
    struct Candidate {
        double value;
        int order;  // rank in store order
        int src, trg;
    };
    std::vector<Candidate> found;
    {
        const Column& pos = relPositions(vx, R1);
        const size_t e = pos.size();
        // Each distinct target is read once: 0 not yet, 1 no number, k + 2 its value's slot.
        engine::ZeroedArray<int> known(static_cast<size_t>(vx.names.nameCount()) + 1);
        std::vector<double> values;
        found.reserve(e);
        for (size_t i = 0; i < e; ++i) {
            const auto p = static_cast<size_t>(pos[i]);
            const int src = vx.db.DBSrc[p], trg = vx.db.DBTrg[p];
            int& k = known[static_cast<size_t>(trg)];
            if (k == 0) {
                double v;
                if (readNumber(vx.names.numName(trg), v)) {
                    values.push_back(v);
                    k = static_cast<int>(values.size()) + 1;
                } else {
                    k = 1;
                }
            }
            if (k > 1) found.push_back({values[static_cast<size_t>(k - 2)], static_cast<int>(i), src, trg});
        }
    }
    checkInterrupt();
    const auto before = [](const Candidate& a, const Candidate& b) {
        return a.value > b.value || (a.value == b.value && a.order < b.order);
    };
    // The best `take` candidates in order, a repeated tuple once; when repeats left fewer than
    // n, twice as many are taken. A relation without repeats (count's results) needs one round.
    std::vector<std::pair<int, int>> chosen;
    const auto total = static_cast<long long>(found.size());
    for (long long take = std::min(n, total);; take = std::min(2 * take, total)) {
        if (take < total) {
            std::nth_element(found.begin(), found.begin() + static_cast<long>(take), found.end(), before);
        }
        std::sort(found.begin(), found.begin() + static_cast<long>(take), before);
        chosen.clear();
        engine::PairSet seen(static_cast<size_t>(std::min(take, n)));
        for (long long k = 0; k < take && static_cast<long long>(chosen.size()) < n; ++k) {
            const Candidate& c = found[static_cast<size_t>(k)];
            if (seen.insert(engine::pairKey(c.src, c.trg))) chosen.emplace_back(c.src, c.trg);
        }
        if (static_cast<long long>(chosen.size()) == n || take == total) break;
    }
    appendPairs(vx, R0, chosen.size(), [&](size_t k) { return chosen[k]; });
    verbalAdded(vx, static_cast<long long>(chosen.size()), vx.db.DBSize);
    registerRelation(vx, R0);
}
