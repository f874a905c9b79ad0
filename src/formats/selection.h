// The tuples a writer of chosen relations writes: their positions in the store, in store order.
#pragma once
#include <vector>

struct Core;

// Positions (ascending) of the tuples whose relation is one of `rels`; a relation listed twice
// counts once. An empty list selects nothing: writers of the whole store walk it themselves.
std::vector<int> selectedPositions(Core& vx, const std::vector<int>& rels);
