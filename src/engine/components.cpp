// Strongly connected components (scc R): Tarjan's algorithm with an explicit stack, so a long
// chain cannot exhaust the call stack; the components that hold a cycle become a containment
// relation from fresh component names to their members.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/densegraph.h"
#include "engine/queries.h"
#include "factbase/core.h"
#include "factbase/progress.h"

namespace {

// Component of every node (numbered in the order Tarjan's algorithm closes them).
std::vector<int> tarjan(const engine::DenseGraph& g, int& componentCount) {
    const int v = g.nodes();
    std::vector<int> index(static_cast<size_t>(v), -1), low(static_cast<size_t>(v)), comp(static_cast<size_t>(v), -1);
    std::vector<int> stack;  // nodes visited and not yet in a component
    struct Frame {
        int node;
        int next;  // next target to try, an index into g.targets
    };
    std::vector<Frame> calls;
    int counter = 0;
    componentCount = 0;
    const auto visit = [&](int w) {
        index[static_cast<size_t>(w)] = low[static_cast<size_t>(w)] = counter++;
        stack.push_back(w);
        calls.push_back({w, g.first[static_cast<size_t>(w)]});
    };
    for (int root = 0; root < v; ++root) {
        if (index[static_cast<size_t>(root)] >= 0) continue;
        checkInterrupt();
        visit(root);
        while (!calls.empty()) {
            Frame& f = calls.back();
            const auto u = static_cast<size_t>(f.node);
            if (f.next < g.first[u + 1]) {
                const int w = g.targets[static_cast<size_t>(f.next++)];
                const auto wi = static_cast<size_t>(w);
                if (index[wi] < 0)
                    visit(w);  // invalidates f
                else if (comp[wi] < 0)
                    low[u] = std::min(low[u], index[wi]);
                continue;
            }
            calls.pop_back();
            if (!calls.empty()) {
                const auto parent = static_cast<size_t>(calls.back().node);
                low[parent] = std::min(low[parent], low[u]);
            }
            if (low[u] == index[u]) {
                int w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    comp[static_cast<size_t>(w)] = componentCount;
                } while (w != static_cast<int>(u));
                ++componentCount;
            }
        }
    }
    return comp;
}

}  // namespace

void strongComponents(Core& vx, int R0, int R1) {
    std::vector<std::pair<int, int>> tuples;  // (component number from 0, member name)
    int named = 0;
    {
        const engine::DenseGraph g = engine::denseGraphOf(vx, R1);
        int count = 0;
        const std::vector<int> comp = tarjan(g, count);
        std::vector<int> size(static_cast<size_t>(count), 0);
        std::vector<char> cyclic(static_cast<size_t>(count), 0);
        for (int w = 0; w < g.nodes(); ++w) {
            const auto c = static_cast<size_t>(comp[static_cast<size_t>(w)]);
            if (++size[c] > 1 || g.selfLoop[static_cast<size_t>(w)]) cyclic[c] = 1;
        }
        // Numbered by their first member, grouped by component, members in appearance order.
        std::vector<int> number(static_cast<size_t>(count), -1);
        std::vector<int> sizes;  // by number
        for (int w = 0; w < g.nodes(); ++w) {
            const auto c = static_cast<size_t>(comp[static_cast<size_t>(w)]);
            if (!cyclic[c] || number[c] >= 0) continue;
            number[c] = named++;
            sizes.push_back(size[c]);
        }
        std::vector<int> at(static_cast<size_t>(named) + 1, 0);
        for (int k = 0; k < named; ++k) at[static_cast<size_t>(k) + 1] = at[static_cast<size_t>(k)] + sizes[static_cast<size_t>(k)];
        tuples.resize(static_cast<size_t>(at.back()));
        for (int w = 0; w < g.nodes(); ++w) {
            const int k = number[static_cast<size_t>(comp[static_cast<size_t>(w)])];
            if (k >= 0) tuples[static_cast<size_t>(at[static_cast<size_t>(k)]++)] = {k, g.names[static_cast<size_t>(w)]};
        }
    }
    // Fresh names only: a name the table holds already, whatever it stands for, is passed over.
    std::vector<int> names;
    names.reserve(static_cast<size_t>(named));
    for (long long k = 1; static_cast<int>(names.size()) < named; ++k) {
        const std::string name = std::string(componentPrefix) + std::to_string(k);
        if (vx.names.find(name) == 0) names.push_back(vx.names.nameNum(name));
    }
    appendPairs(vx, R0, tuples.size(), [&](size_t i) {
        return std::pair(names[static_cast<size_t>(tuples[i].first)], tuples[i].second);
    });
    verbalAdded(vx, static_cast<long long>(tuples.size()), vx.db.DBSize);
    registerRelation(vx, R0);
}
