// BigVector: a growable array of plain values for the store's columns and indexes, which
// reach hundreds of megabytes. Big blocks are mapped pages: growth remaps them instead of
// copying, fresh pages come zeroed from the kernel, and the biggest are asked for as huge
// pages where the kernel offers them, so that filling them costs few page faults and random
// access few TLB misses.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

namespace bigmem {
// Blocks from this size on are mapped; smaller ones come from the heap.
constexpr size_t kMapFrom = size_t(256) << 10;
// A block of at least `bytes` bytes (rounded up to what was actually reserved in `bytes`);
// throws std::bad_alloc when memory is exhausted.
void* allocate(size_t& bytes);
// Grows or shrinks a block to at least `bytes` (updated as above), keeping the first `keep`
// bytes. The block may move.
void* reallocate(void* p, size_t oldBytes, size_t& bytes, size_t keep);
void release(void* p, size_t bytes);
// True when fresh bytes of a block of this reserved size read as zero without writing them.
inline bool zeroFilled(size_t bytes) { return bytes >= kMapFrom; }
// Asks the kernel to back bytes [from, to) of a mapped block now, in one call, rather than
// page by page as they are first written (each such fault is costly in a virtual machine).
void prefault(void* block, size_t blockBytes, size_t from, size_t to);
}  // namespace bigmem

template <class T>
class BigVector {
    static_assert(std::is_trivially_copyable_v<T>, "BigVector holds plain values");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    BigVector() = default;
    BigVector(std::initializer_list<T> init) { append(init.begin(), init.end()); }
    BigVector(const BigVector& o) { append(o.begin(), o.end()); }
    BigVector(BigVector&& o) noexcept { swap(o); }
    BigVector& operator=(const BigVector& o) {
        if (this != &o) {
            size_ = 0;
            append(o.begin(), o.end());
        }
        return *this;
    }
    BigVector& operator=(BigVector&& o) noexcept {
        BigVector tmp(std::move(o));
        swap(tmp);
        return *this;
    }
    ~BigVector() {
        if (data_) bigmem::release(data_, bytes_);
    }

    void swap(BigVector& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
        std::swap(bytes_, o.bytes_);
        std::swap(dirty_, o.dirty_);
    }

    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    std::reverse_iterator<const T*> rbegin() const { return std::reverse_iterator<const T*>(end()); }
    std::reverse_iterator<const T*> rend() const { return std::reverse_iterator<const T*>(begin()); }
    size_t size() const { return size_; }
    size_t capacity() const { return cap_; }
    bool empty() const { return size_ == 0; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void push_back(const T& v) {
        if (size_ == cap_) grow(size_ + 1);
        data_[size_++] = v;
        if (size_ > dirty_) dirty_ = size_;
    }
    void pop_back() { --size_; }
    void clear() { size_ = 0; }

    void reserve(size_t n) {
        if (n > cap_) setCapacity(n);
    }
    // Backs the pages of entries up to n (within the capacity) in one call, ahead of the
    // writes that would fault them in one page at a time; contents are unchanged.
    void prefaultTo(size_t n) {
        n = std::min(n, cap_);
        if (n > dirty_) bigmem::prefault(data_, bytes_, dirty_ * sizeof(T), n * sizeof(T));
    }
    // New entries read as zero, as with std::vector.
    void resize(size_t n) {
        if (n > size_) {
            if (n > cap_) grow(n);
            if (n > dirty_) bigmem::prefault(data_, bytes_, dirty_ * sizeof(T), n * sizeof(T));
            zeroFrom(size_, n);
        }
        size_ = n;
    }
    // New entries are left for the caller to write.
    void resizeForOverwrite(size_t n) {
        if (n > cap_) grow(n);
        if (n > dirty_) bigmem::prefault(data_, bytes_, dirty_ * sizeof(T), n * sizeof(T));
        size_ = n;
        if (size_ > dirty_) dirty_ = size_;
    }
    void assign(size_t n, const T& v) {
        size_ = 0;
        resizeForOverwrite(n);
        std::fill(data_, data_ + n, v);
    }
    template <class It>
    void append(It first, It last) {
        const size_t n = static_cast<size_t>(std::distance(first, last));
        const size_t at = size_;
        resizeForOverwrite(at + n);
        std::copy(first, last, data_ + at);
    }
    void shrink_to_fit() {
        if (size_ == 0) {
            if (data_) bigmem::release(data_, bytes_);
            data_ = nullptr;
            cap_ = bytes_ = dirty_ = 0;
        } else if (size_ < cap_) {
            setCapacity(size_);
        }
    }

    // Equal to another sequence of the same values (a BigVector or a std::vector, say).
    template <class R>
        requires requires(const R& r) {
            r.begin();
            r.size();
        }
    friend bool operator==(const BigVector& a, const R& b) {
        return a.size() == static_cast<size_t>(b.size()) && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    // Geometric growth, as std::vector's.
    void grow(size_t atLeast) { setCapacity(std::max(atLeast, cap_ * 2)); }
    void setCapacity(size_t n) {
        size_t bytes = n * sizeof(T);
        data_ = static_cast<T*>(data_ ? bigmem::reallocate(data_, bytes_, bytes, size_ * sizeof(T))
                                      : bigmem::allocate(bytes));
        // Entries past the kept ones are untouched memory again only in a fresh mapping.
        if (bigmem::zeroFilled(bytes) && !bigmem::zeroFilled(bytes_)) dirty_ = size_;
        if (!bigmem::zeroFilled(bytes)) dirty_ = std::max(dirty_, bytes / sizeof(T));
        bytes_ = bytes;
        cap_ = bytes / sizeof(T);
        dirty_ = std::min(dirty_, cap_);
    }
    void zeroFrom(size_t from, size_t to) {
        const size_t end = std::min(to, dirty_);
        if (from < end) std::memset(static_cast<void*>(data_ + from), 0, (end - from) * sizeof(T));
        if (to > dirty_) dirty_ = to;
    }

    T* data_ = nullptr;
    size_t size_ = 0, cap_ = 0, bytes_ = 0;
    // Entries from here on have never been written since the block was mapped (so read as zero).
    size_t dirty_ = 0;
};

// A column of the tuple store, or a list of tuple positions.
using Column = BigVector<int>;
