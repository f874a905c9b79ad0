// The one stable radix sort and the sorts built on it (keyed entries, tuple positions by a
// column), and duplicate removal that keeps the last copy.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "factbase/tuplestore.h"

struct Core;

// A sort entry: the key and what it stands for (a tuple position or a list index).
struct KeyPos {
    uint64_t key;
    int pos;
};

// The one radix sort: orders v stably by keyOf(e), whose values have at most `bits` significant
// bits, least significant digit first, in digits of at most 12 bits (the counts stay in the
// first-level cache). A pass whose digit is the same for every entry moves nothing. Callers cut
// over to std::stable_sort for small inputs, where the passes do not pay.
template <class T, class KeyOf>
void stableRadixSort(std::vector<T>& v, int bits, KeyOf keyOf) {
    if (bits <= 0 || v.empty()) return;
    const size_t n = v.size();
    const int passes = (bits + 11) / 12;
    const int digit = (bits + passes - 1) / passes;
    const uint64_t dmask = (uint64_t{1} << digit) - 1;
    std::vector<T> tmp(n);
    std::vector<size_t> count(size_t{1} << digit);
    for (int p = 0; p < passes; ++p) {
        checkInterrupt();  // a pass over 10^8 entries takes a fraction of a second
        const int shift = p * digit;
        std::fill(count.begin(), count.end(), 0);
        for (const T& e : v) ++count[(keyOf(e) >> shift) & dmask];
        if (count[(keyOf(v[0]) >> shift) & dmask] == n) continue;  // one bucket: nothing moves
        size_t sum = 0;
        for (size_t& c : count) {
            const size_t k = c;
            c = sum;
            sum += k;
        }
        for (const T& e : v) tmp[count[(keyOf(e) >> shift) & dmask]++] = e;
        v.swap(tmp);
    }
}

// Sorts by key, ascending; entries with equal keys keep their relative order. Radix passes over
// the significant bits of the keys for large inputs: the cost is the entries sorted, never the
// name count.
void stableSortByKey(std::vector<KeyPos>& v);

// Sorts index[0..n) (tuple positions) stably by contents[index[i]], ascending by name number.
void stableSortByColumn(const int* contents, std::vector<int>& index);
inline void stableSortByColumn(const Column& contents, std::vector<int>& index) {
    stableSortByColumn(contents.data(), index);
}
inline void stableSortByColumn(const std::vector<int>& contents, std::vector<int>& index) {
    stableSortByColumn(contents.data(), index);
}

// The timing lines of `lines` ordering passes over n entries begun at t0 (clockMs), when
// `option timing` is on: the sorts of the store are announced so, whatever they cost now.
void sortTimeLines(Core& vx, long long n, long long t0, int lines = 1);

// Removes repeated tuples among positions first..DBSize; the last copy of each survives
// and the survivors keep their order. Positions before `first` are never touched.
void deleteDuplicateTuples(Core& vx, int first);
