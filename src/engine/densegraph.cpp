// Building the dense graph of a relation: ids by first appearance, targets grouped by source.
#include "engine/densegraph.h"

#include "factbase/core.h"

namespace engine {

// Groups the relation's tuples by source with a counting sort over dense ids, so no comparison is
// needed and each node's targets keep store order.
DenseGraph denseGraphOf(Core& vx, int rel) {
    DenseGraph g(vx.names.nameCount());
    const Column& pos = relPositions(vx, rel);
    const size_t e = pos.size();
    std::vector<int> src(e), trg(e);
    for (size_t i = 0; i < e; ++i) {
        const auto p = static_cast<size_t>(pos[i]);
        src[i] = g.ids.idOf(vx.db.DBSrc[p], g.names);
        trg[i] = g.ids.idOf(vx.db.DBTrg[p], g.names);
    }
    const size_t v = g.names.size();
    g.first.assign(v + 1, 0);
    g.selfLoop.assign(v, 0);
    for (size_t i = 0; i < e; ++i) {
        ++g.first[static_cast<size_t>(src[i]) + 1];
        if (src[i] == trg[i]) g.selfLoop[static_cast<size_t>(src[i])] = 1;
    }
    // Out-degrees were counted one place to the right, so the running sum yields start offsets:
    // degrees 2, 0, 1 stand as 0, 2, 0, 1 and become 0, 2, 2, 3.
    for (size_t k = 0; k < v; ++k) g.first[k + 1] += g.first[k];
    std::vector<int> fill(g.first.begin(), g.first.end() - 1);
    g.targets.resize(e);
    for (size_t i = 0; i < e; ++i) g.targets[static_cast<size_t>(fill[static_cast<size_t>(src[i])]++)] = trg[i];
    return g;
}

}  // namespace engine
