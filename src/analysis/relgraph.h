// Helpers shared by the analysis commands: adjacency of one relation, projections through
// it, and the compacting scan over the store.
#pragma once
#include <span>
#include <vector>

#include "factbase/tuplestore.h"
#include "factbase/core.h"

// Both directions of one relation, sorted once, so that the repeated projections of small
// sets (covered sets, clustering) cost their neighbourhood rather than a pass over the store.
class RelGraph {
public:
    RelGraph(Core& vx, int rel);
    // Picks up tuples of the relation appended since the graph was built.
    void refresh();
    // Targets of the tuples with this source, and sources of the tuples with this target,
    // each in store order (repeats kept).
    std::span<const int> targets(int src) const { return lookup(fKey_, fVal_, src); }
    std::span<const int> sources(int trg) const { return lookup(bKey_, bVal_, trg); }
    int rel() const { return rel_; }

private:
    void build();
    static std::span<const int> lookup(const std::vector<int>& keys, const std::vector<int>& vals, int k);
    Core& vx_;
    int rel_;
    size_t built_ = 0;  // tuples of the relation when built
    std::vector<int> fKey_, fVal_, bKey_, bVal_;
};

// s . R as a set in name-number order. Past the set capacity it keeps the first names and
// says so, as every projection does.
SetPtr projectForward(Core& vx, const RelGraph& g, const Set& s);

// The covered set of `covering` through the graph's relation (see coveredSet), for callers
// that compute many of them over one relation.
SetPtr coveredSetIn(Core& vx, const Set& covering, RelGraph& g);
