// Engine internals shared by the relation algorithms: pair keys, zeroed tables, hash sets of
// pairs and names, comparisons, and the store-size and verbal announcements the algorithms owe.
#pragma once
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "factbase/hugepages.h"

struct Core;

namespace engine {

// A (source, target) pair packed so that key order is pair order by name number.
inline uint64_t pairKey(int a, int b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}
inline int keyHi(uint64_t k) { return static_cast<int>(k >> 32); }
inline int keyLo(uint64_t k) { return static_cast<int>(static_cast<uint32_t>(k)); }

// A zero-filled array for hash tables. Large ones come straight from the kernel (already
// zero, no clearing pass) on huge pages where the system allows: page faults, not probes,
// dominate the cost of a big fresh table.
template <class T>
class ZeroedArray {
public:
    ZeroedArray() = default;
    explicit ZeroedArray(size_t n) : p_(static_cast<T*>(hugepages::allocZeroed(n * sizeof(T)))), n_(n) {}
    ~ZeroedArray() { hugepages::freeZeroed(p_, n_ * sizeof(T)); }
    ZeroedArray(ZeroedArray&& o) noexcept : p_(o.p_), n_(o.n_) { o.p_ = nullptr, o.n_ = 0; }
    ZeroedArray& operator=(ZeroedArray&& o) noexcept {
        std::swap(p_, o.p_);
        std::swap(n_, o.n_);
        return *this;
    }
    T& operator[](size_t i) { return p_[i]; }
    const T& operator[](size_t i) const { return p_[i]; }
    size_t size() const { return n_; }
    T* begin() { return p_; }
    T* end() { return p_ + n_; }

private:
    T* p_ = nullptr;
    size_t n_ = 0;
};

// Open-addressing set of non-zero 64-bit keys (pair keys never are zero).
class PairSet {
public:
    explicit PairSet(size_t expected = 0);
    // Inserts the key; true when it was not there before.
    bool insert(uint64_t key);
    // Hint for a key that will be inserted soon: its slot is fetched meanwhile.
    void prefetch(uint64_t key) const { __builtin_prefetch(&slots_[mixKey(key) & mask_]); }
    static uint64_t mixKey(uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        k *= 0xc4ceb9fe1a85ec53ULL;
        k ^= k >> 33;
        return k;
    }
    size_t size() const { return count_; }

private:
    void grow();
    ZeroedArray<uint64_t> slots_;
    size_t count_ = 0;
    size_t mask_ = 0;
};

// Inserts keys into a PairSet in the order given, a batch at a time with the batch's slots
// prefetched first, so that the cache misses of a big set overlap; onNew(key) is called for
// each key that was not there before, in order. Call flush() before reading the results.
template <class OnNew>
class BatchedInsert {
public:
    BatchedInsert(PairSet& set, OnNew onNew) : set_(set), onNew_(onNew) {}
    BatchedInsert(const BatchedInsert&) = delete;
    BatchedInsert& operator=(const BatchedInsert&) = delete;
    void add(uint64_t key) {
        set_.prefetch(key);
        keys_[n_++] = key;
        if (n_ == kBatch) flush();
    }
    void flush() {
        for (size_t i = 0; i < n_; ++i)
            if (set_.insert(keys_[i])) onNew_(keys_[i]);
        n_ = 0;
    }

private:
    static constexpr size_t kBatch = 16;
    PairSet& set_;
    OnNew onNew_;
    uint64_t keys_[kBatch];
    size_t n_ = 0;
};

// Open-addressing set of positive name numbers: small and cache-resident where a
// name-indexed mark array would spread over the whole name range.
class NameSet {
public:
    explicit NameSet(size_t expected = 0);
    bool insert(int name);
    bool contains(int name) const;
    size_t size() const { return count_; }

private:
    void grow();
    // Fibonacci hashing: one multiply, on the lookup path of every tuple a projection reads.
    size_t slotOf(int name) const { return (static_cast<uint32_t>(name) * 2654435769u) >> shift_; }
    std::vector<int> slots_;
    size_t count_ = 0;
    size_t mask_ = 0;
    int shift_ = 28;
};

// Open-addressing map from positive name numbers to non-negative ints.
class NameIntMap {
public:
    explicit NameIntMap(size_t expected = 0);
    // Value for the name, or -1 when absent.
    int get(int name) const;
    void put(int name, int value);
    size_t size() const { return count_; }

private:
    void grow();
    std::vector<int> keys_, vals_;
    size_t count_ = 0;
    size_t mask_ = 0;
};
// The six comparisons of sets and relations (== or =, ~=, <, <=, >, >=) from what each side
// holds that the other lacks; false for any other operator.
bool comparisonHolds(std::string_view op, bool excessOnLeft, bool excessOnRight);
// Announces the capacity growth the store would go through to hold `size` tuples,
// for results whose scratch or duplicate copies are never materialised.
void reserveTuples(Core& vx, long long size);

}  // namespace engine
