// Scratch memory of the engine's big operations: a growable array of plain values and an
// arena of arrays of known sizes, taken as huge pages where they are big and given back
// whole when the operation ends.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>

#include "factbase/hugepages.h"
#include "factbase/memoryguard.h"

namespace scratch {

// Scratch memory comes from the heap, or as huge-page mappings where it is big: in a virtual
// machine faulting in a fresh 4 KB page costs about a seventh of what a whole 2 MB huge page
// does, so from 512 KB on the huge page is much the faster, for at most four times the resident
// bytes. (Some arrays take huge pages from less when the result dwarfs the difference.)
constexpr size_t kHugeFrom = size_t(512) << 10;
// The unwritten rest of a huge page is given back from this size on (Scratch::discardSpare),
// when what comes next needs the memory more.
constexpr size_t kDiscardFrom = size_t(512) << 10;

// A block of at least `bytes` (updated to what was taken), mapped on huge pages or not.
inline void* mapBlock(size_t& bytes, bool huge) {
    if (!huge) {
        memguard::reserve(bytes);
        void* p = std::malloc(bytes ? bytes : 1);
        if (!p) throw std::bad_alloc();
        return p;
    }
    bytes = hugepages::roundUp(bytes, hugepages::kHuge);
    return hugepages::mapHuge(bytes);
}

inline void unmapBlock(void* p, size_t bytes, bool huge) {
    if (huge)
        hugepages::unmap(p, bytes);
    else
        std::free(p);
}

// A growable array of plain values, written through its pointer (the caller makes room
// first). Contents past the size are unspecified.
template <class T>
class Scratch {
public:
    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() { release(); }

    T* data() { return p_; }
    const T* data() const { return p_; }
    size_t size() const { return n_; }
    size_t capacity() const { return cap_; }
    // The room past the size that is resident already: the rest of the last huge page.
    std::span<char> residentSpare() {
        if (!huge_) return {};
        const size_t used = n_ * sizeof(T), end = std::min(hugepages::roundUp(used, hugepages::kHuge), bytes_);
        const size_t from = hugepages::roundUp(used, 64);
        return from < end ? std::span<char>(reinterpret_cast<char*>(p_) + from, end - from) : std::span<char>();
    }
    // Gives back the resident room past the size when it is big (the rest of a huge page
    // is resident however little of it was written).
    void discardSpare() {
        const std::span<char> spare = residentSpare();
        const auto at = reinterpret_cast<uintptr_t>(spare.data()), from = hugepages::roundUp(at, hugepages::kPage);
        const uintptr_t end = at + spare.size();
        if (end >= from + kDiscardFrom) hugepages::discard(reinterpret_cast<void*>(from), end - from);
    }
    void clear() { n_ = 0; }
    void resize(size_t n) {
        reserve(n);
        n_ = n;
    }
    void reserve(size_t n) {
        if (n <= cap_) return;
        size_t bytes = std::max(n, 2 * cap_) * sizeof(T);
        const bool huge = bytes >= kHugeFrom;
        void* q = mapBlock(bytes, huge);
        // Big blocks move by their page tables, small ones by copying.
        if (p_ && (!huge_ || !hugepages::movePages(p_, bytes_, q))) {
            std::memcpy(q, static_cast<void*>(p_), n_ * sizeof(T));
            unmapBlock(p_, bytes_, huge_);
        }
        p_ = static_cast<T*>(q);
        bytes_ = bytes;
        huge_ = huge;
        cap_ = bytes / sizeof(T);
    }
    void release() {
        if (p_) unmapBlock(p_, bytes_, huge_);
        p_ = nullptr;
        n_ = cap_ = bytes_ = 0;
    }

private:
    T* p_ = nullptr;
    size_t n_ = 0, cap_ = 0, bytes_ = 0;
    bool huge_ = false;
};

// Arrays of known sizes taken in turn from one block and given back together: the block's
// pages are faulted in only as its arrays are written, so that many medium arrays cost what
// their bytes cost rather than a huge page each. Going back to a mark lets later arrays reuse
// the (already faulted) pages of temporaries.
class Arena {
public:
    Arena(size_t bytes, bool huge)
        : bytes_(bytes), huge_(huge), owned_(true), base_(static_cast<char*>(mapBlock(bytes_, huge))) {}
    // Over memory of someone else's, already resident.
    explicit Arena(std::span<char> borrowed) : bytes_(borrowed.size()), huge_(false), owned_(false), base_(borrowed.data()) {}
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() {
        if (owned_) unmapBlock(base_, bytes_, huge_);
    }

    // The room an array of n values takes.
    template <class T>
    static size_t room(size_t n) {
        return hugepages::roundUp(n * sizeof(T), kAlign);
    }
    template <class T>
    std::span<T> take(size_t n) {
        const size_t at = used_;
        used_ += room<T>(n);
        // The bounds are worked out beforehand; past them is a fault of the caller.
        if (used_ > bytes_) throw std::bad_alloc();
        return {reinterpret_cast<T*>(base_ + at), n};
    }
    template <class T>
    std::span<T> take(size_t n, const T& v) {
        const std::span<T> a = take<T>(n);
        std::fill(a.begin(), a.end(), v);
        return a;
    }
    // Whether `more` bytes still fit in what was mapped (a huge-page block has its last page's rest).
    bool fits(size_t more) const { return used_ + more <= bytes_; }
    size_t mark() const { return used_; }
    void backTo(size_t mark) { used_ = mark; }

private:
    static constexpr size_t kAlign = 64;
    size_t bytes_;
    bool huge_, owned_;
    char* base_;
    size_t used_ = 0;
};

}  // namespace scratch
