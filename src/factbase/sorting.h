// Stable sorting of keyed entries and of tuple positions by a column, and duplicate removal
// that keeps the last copy.
#pragma once
#include <cstdint>
#include <vector>

#include "factbase/tuplestore.h"

struct Core;

// A sort entry: the key and what it stands for (a tuple position or a list index).
struct KeyPos {
    uint64_t key;
    int pos;
};

// Sorts by key, ascending; entries with equal keys keep their relative order. Linear radix
// passes over the significant bits of the keys for large inputs, std::stable_sort for small
// ones: the cost is the entries sorted, never the name count.
void stableSortByKey(std::vector<KeyPos>& v);

// Sorts index[0..n) (tuple positions) stably by contents[index[i]], ascending by name number.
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
