// Selecting the tuples of a few relations in store order.
#include "formats/selection.h"

#include <algorithm>

#include "factbase/core.h"

std::vector<int> selectedPositions(Core& vx, const std::vector<int>& rels) {
    if (rels.empty()) return {};
    if (rels.size() == 1 || std::all_of(rels.begin(), rels.end(), [&](int r) { return r == rels[0]; })) {
        const Column& pos = relPositions(vx, rels[0]);
        return std::vector<int>(pos.begin(), pos.end());
    }
    // Several relations: one pass over the store keeps their tuples interleaved as stored.
    const int top = *std::max_element(rels.begin(), rels.end());
    std::vector<char> chosen(static_cast<size_t>(top) + 1, 0);
    for (int r : rels) chosen[static_cast<size_t>(r)] = 1;
    const TupleStore& db = vx.db;
    std::vector<int> out;
    for (int i = 1; i <= db.DBSize; ++i) {
        const int r = db.DBRel[i];
        if (r <= top && chosen[static_cast<size_t>(r)]) out.push_back(i);
    }
    return out;
}
