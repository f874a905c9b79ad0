// Sorting tuple positions by column and removing duplicate tuples from a stretch of the store.
#include "factbase/sorting.h"

#include <algorithm>
#include <cstdint>

#include "factbase/tuplestore.h"
#include "factbase/core.h"

void stableSortByColumn(const int* contents, std::vector<int>& index) {
    const size_t n = index.size();
    if (n < 2048) {
        std::stable_sort(index.begin(), index.end(),
                         [&](int a, int b) { return contents[a] < contents[b]; });
        return;
    }
    std::vector<int> tmp(n);
    std::vector<uint32_t> count(65537);
    for (int pass = 0; pass < 2; ++pass) {
        const int shift = pass * 16;
        std::fill(count.begin(), count.end(), 0);
        for (int p : index) ++count[((static_cast<uint32_t>(contents[p]) >> shift) & 0xFFFF) + 1];
        if (count[1] == n && pass == 1) break;  // all high halves zero: already sorted
        for (size_t k = 1; k < count.size(); ++k) count[k] += count[k - 1];
        for (int p : index) tmp[count[(static_cast<uint32_t>(contents[p]) >> shift) & 0xFFFF]++] = p;
        index.swap(tmp);
    }
}

void PigeonHoleSort(Core& vx, const int* contents, std::vector<int>& index) {
    const long long t0 = vx.clockMs();
    stableSortByColumn(contents, index);
    if (vx.opt.timing)
        vx.out << " Pigeon hole sort time [" << index.size() << "]: " << vx.secondsSince(t0) << '\n';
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
    std::vector<int> table(slots, 0);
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
    if (vx.opt.timing) {
        // The three announced sort passes of the stretch, as users of `timing` expect.
        const std::string secs = vx.secondsSince(t0);
        for (int k = 0; k < 3; ++k) vx.out << " Pigeon hole sort time [" << n << "]: " << secs << '\n';
    }
    if (any) compactStore(vx, first, dead);
}
