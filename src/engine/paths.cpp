// One shortest path (path R a b): breadth-first search from a over R's dense graph, each
// name's targets tried in store order, then the path read back from b.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/densegraph.h"
#include "engine/queries.h"
#include "factbase/core.h"
#include "factbase/progress.h"

void shortestPath(Core& vx, int R0, int R1, int from, int to) {
    std::vector<std::pair<int, int>> edges;
    {
        const engine::DenseGraph g = engine::denseGraphOf(vx, R1);
        const int a = g.ids.find(from), b = g.ids.find(to);
        if (a >= 0 && b >= 0) {
            // parent[w]: the node w was reached from; -1 while unreached. The start counts as
            // reached unless it is also the goal, which must then be reached by a cycle.
            std::vector<int> parent(static_cast<size_t>(g.nodes()), -1);
            if (a != b) parent[static_cast<size_t>(a)] = a;
            std::vector<int> queue{a};
            bool found = false;
            for (size_t head = 0; head < queue.size() && !found; ++head) {
                if ((head & 0xFFFF) == 0) checkInterrupt();
                const auto u = static_cast<size_t>(queue[head]);
                for (int k = g.first[u]; k < g.first[u + 1]; ++k) {
                    const int w = g.targets[static_cast<size_t>(k)];
                    if (parent[static_cast<size_t>(w)] >= 0) continue;
                    parent[static_cast<size_t>(w)] = static_cast<int>(u);
                    if (w == b) {
                        found = true;
                        break;
                    }
                    queue.push_back(w);
                }
            }
            if (found) {
                int w = b;
                do {
                    const int u = parent[static_cast<size_t>(w)];
                    edges.emplace_back(g.names[static_cast<size_t>(u)], g.names[static_cast<size_t>(w)]);
                    w = u;
                } while (w != a);
                std::reverse(edges.begin(), edges.end());
            }
        }
    }
    appendPairs(vx, R0, edges.size(), [&](size_t i) { return edges[i]; });
    verbalAdded(vx, static_cast<long long>(edges.size()), vx.db.DBSize);
    registerRelation(vx, R0);
}
