// Stable ordering of tuple positions by a column, and duplicate removal that keeps the last copy.
#pragma once
#include <vector>

#include "factbase/tuplestore.h"

struct Core;

// Sorts index[0..n) (tuple positions) stably by contents[index[i]], ascending by name
// number. Costs O(n) for large n (two 16-bit radix passes) and O(n log n) for small n,
// never O(nameCount). Prints the timing line when `option timing` is on.
void PigeonHoleSort(Core& vx, const int* contents, std::vector<int>& index);
// Same ordering without the timing line (internal helper for sorts that are not announced).
void stableSortByColumn(const int* contents, std::vector<int>& index);
inline void stableSortByColumn(const Column& contents, std::vector<int>& index) {
    stableSortByColumn(contents.data(), index);
}
inline void stableSortByColumn(const std::vector<int>& contents, std::vector<int>& index) {
    stableSortByColumn(contents.data(), index);
}


// Removes repeated tuples among positions first..DBSize; the last copy of each survives
// and the survivors keep their order. Positions before `first` are never touched.
void deleteDuplicateTuples(Core& vx, int first);
