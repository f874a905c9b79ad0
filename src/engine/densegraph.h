// A relation as a graph on dense node numbers, for the graph algorithms (components, paths):
// names numbered in order of first appearance, each node's targets grouped in store order.
#pragma once
#include <vector>

#include "engine/enginecore.h"

struct Core;

namespace engine {

// Name number -> dense id for the names of one operation. A zeroed table over the name
// numbers: its untouched pages cost nothing, so a small relation in a big name table pays
// for its own names only.
class DenseIds {
public:
    explicit DenseIds(int nameCount) : slot_(static_cast<size_t>(nameCount) + 1) {}
    // The id of the name, or -1 when it has none.
    int find(int name) const {
        return static_cast<size_t>(name) < slot_.size() ? slot_[static_cast<size_t>(name)] - 1 : -1;
    }
    // The id of the name; a new name gets the next id and is appended to `names`.
    int idOf(int name, std::vector<int>& names) {
        int& s = slot_[static_cast<size_t>(name)];
        if (s == 0) {
            names.push_back(name);
            s = static_cast<int>(names.size());
        }
        return s - 1;
    }

private:
    ZeroedArray<int> slot_;
};

struct DenseGraph {
    explicit DenseGraph(int nameCount) : ids(nameCount) {}
    DenseIds ids;
    std::vector<int> names;    // id -> name number, in order of first appearance
    std::vector<int> first;    // node v's targets are targets[first[v] .. first[v + 1])
    std::vector<int> targets;  // ids
    std::vector<char> selfLoop;  // node v has the tuple (v, v)

    int nodes() const { return static_cast<int>(names.size()); }
};

// The graph of relation `rel`: nodes in order of first appearance (tuples in store order,
// the source before the target), each node's targets in store order, repeats kept. Two
// passes over the relation's tuples.
DenseGraph denseGraphOf(Core& vx, int rel);

}  // namespace engine
