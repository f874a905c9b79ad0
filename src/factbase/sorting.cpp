// Stable radix sorting of keyed entries and tuple positions, and removing duplicate tuples from
// a stretch of the store.
#include "factbase/sorting.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "factbase/core.h"
#include "factbase/hugepages.h"
#include "factbase/tuplestore.h"

void stableSortByKey(std::vector<KeyPos>& v) {
    const size_t n = v.size();
    if (n < 2) return;
    if (n < 1024) {
        std::stable_sort(v.begin(), v.end(), [](const KeyPos& a, const KeyPos& b) { return a.key < b.key; });
        return;
    }
    // Squeeze the two 32-bit halves together so only significant bits are sorted on.
    uint64_t hiMax = 0, loMax = 0;
    for (const KeyPos& e : v) {
        hiMax = std::max(hiMax, e.key >> 32);
        loMax = std::max<uint64_t>(loMax, e.key & 0xFFFFFFFFULL);
    }
    const int loBits = std::bit_width(loMax);
    const int bits = std::bit_width(hiMax) + loBits;
    if (bits == 0) return;
    if (hiMax)
        for (KeyPos& e : v) e.key = ((e.key >> 32) << loBits) | (e.key & 0xFFFFFFFFULL);
    stableRadixSort(v, bits, [](const KeyPos& e) { return e.key; });
    if (hiMax) {
        const uint64_t lmask = loBits == 0 ? 0 : (~uint64_t{0} >> (64 - loBits));
        for (KeyPos& e : v) e.key = ((e.key >> loBits) << 32) | (e.key & lmask);
    }
}

void stableSortByColumn(const int* contents, std::vector<int>& index) {
    const size_t n = index.size();
    if (n < 2048) {
        std::stable_sort(index.begin(), index.end(),
                         [&](int a, int b) { return contents[a] < contents[b]; });
        return;
    }
    // The positions themselves are moved (4 bytes each); their keys are read from the column.
    uint32_t keyMax = 0;
    for (int p : index) keyMax = std::max(keyMax, static_cast<uint32_t>(contents[p]));
    stableRadixSort(index, std::bit_width(keyMax), [contents](int p) { return uint64_t{static_cast<uint32_t>(contents[p])}; });
}

void sortTimeLines(Core& vx, long long n, long long t0, int lines) {
    if (!vx.opt.timing || vx.opt.quiet) return;
    const std::string secs = vx.secondsSince(t0);
    for (int k = 0; k < lines; ++k) vx.out << " Pigeon hole sort time [" << n << "]: " << secs << '\n';
}

void deleteDuplicateTuples(Core& vx, int first) {
    TupleStore& db = vx.db;
    const int last = db.DBSize;
    if (first <= 0 || first > last) return;
    const long long t0 = vx.clockMs();
    const size_t n = static_cast<size_t>(last - first + 1);
    // Walk backwards with a hash set of the tuples seen: a tuple with a later copy dies,
    // which keeps exactly the last copy, as the three stable sorts would.
    size_t slots = 16;
    while (slots < n * 2) slots *= 2;
    const size_t mask = slots - 1;
    // Zeroed pages from the kernel, touched as the walk reaches them: no clearing pass that a
    // stop signal would have to wait for.
    struct Table {
        int* p;
        size_t bytes;
        ~Table() { hugepages::freeZeroed(p, bytes); }
        int& operator[](size_t i) { return p[i]; }
    } table{static_cast<int*>(hugepages::allocZeroed(slots * sizeof(int))), slots * sizeof(int)};
    std::vector<char> dead(n, 0);
    auto hashOf = [&](int p) {
        uint64_t h = static_cast<uint32_t>(db.DBRel[p]);
        h = h * 0x9E3779B97F4A7C15ULL + static_cast<uint32_t>(db.DBSrc[p]);
        h = h * 0x9E3779B97F4A7C15ULL + static_cast<uint32_t>(db.DBTrg[p]);
        h ^= h >> 31;
        h *= 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 29;
        return static_cast<size_t>(h);
    };
    bool any = false;
    for (int p = last; p >= first; --p) {
        if ((p & 0xFFFF) == 0) checkInterrupt();  // before the store changes: nothing to undo
        size_t i = hashOf(p) & mask;
        for (;; i = (i + 1) & mask) {
            const int q = table[i];
            if (q == 0) {
                table[i] = p;
                break;
            }
            if (db.DBRel[q] == db.DBRel[p] && db.DBSrc[q] == db.DBSrc[p] && db.DBTrg[q] == db.DBTrg[p]) {
                dead[p - first] = 1;
                any = true;
                break;
            }
        }
    }
    // The three announced sort passes of the stretch, as users of `timing` expect.
    sortTimeLines(vx, static_cast<long long>(n), t0, 3);
    if (any) compactStore(vx, first, dead);
}
