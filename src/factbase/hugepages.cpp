// Mapped pages and huge-page advice, and the global operator new that advises big heap blocks.
#include "factbase/hugepages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "factbase/memoryguard.h"

namespace hugepages {

void* mapPages(size_t bytes, size_t fresh) {
    memguard::reserve(fresh == kAllFresh ? bytes : fresh);
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

void* mapHuge(size_t bytes, size_t fresh) {
    // Map a huge page more and trim both ends so that the block starts on a huge-page boundary.
    char* raw = static_cast<char*>(mapPages(bytes + kHuge, fresh == kAllFresh ? bytes : fresh));
    char* start = reinterpret_cast<char*>(roundUp(reinterpret_cast<uintptr_t>(raw), kHuge));
    if (start > raw) munmap(raw, static_cast<size_t>(start - raw));
    char* end = start + bytes;
    char* rawEnd = raw + bytes + kHuge;
    if (rawEnd > end) munmap(end, static_cast<size_t>(rawEnd - end));
#ifdef MADV_HUGEPAGE
    madvise(start, bytes, MADV_HUGEPAGE);
#endif
    return start;
}

void unmap(void* p, size_t bytes) { munmap(p, bytes); }

bool movePages(void* from, size_t bytes, void* to) {
#if defined(__linux__)
    return mremap(from, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) != MAP_FAILED;
#else
    std::memcpy(to, from, bytes);
    munmap(from, bytes);
    return true;
#endif
}

void discard(void* p, size_t bytes) { madvise(p, bytes, MADV_DONTNEED); }

void populate(void* p, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    // An old kernel says EINVAL and the pages come one fault at a time as before.
    madvise(p, bytes, MADV_POPULATE_WRITE);
#else
    (void)p, (void)bytes;
#endif
}

void adviseInside(void* p, size_t bytes) {
#ifdef MADV_HUGEPAGE
    const auto at = reinterpret_cast<uintptr_t>(p);
    const uintptr_t from = (at + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = (at + bytes) & ~(kHuge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)p, (void)bytes;
#endif
}

void* allocZeroed(size_t bytes) {
    if (bytes == 0) return nullptr;
    if (bytes < kHuge / 2) {
        void* p = std::calloc(bytes, 1);
        if (!p) throw std::bad_alloc();
        return p;
    }
    return mapHuge(roundUp(bytes, kHuge));
}

void freeZeroed(void* p, size_t bytes) {
    if (!p) return;
    if (bytes < kHuge / 2)
        std::free(p);
    else
        munmap(p, roundUp(bytes, kHuge));
}

}  // namespace hugepages

// Global allocation: heap blocks of 4 MB and more (marks, sort buffers, closure scratch) come
// from fresh mappings of the C library that are not written yet, so advising them at once
// makes the kernel back them with huge pages. Small blocks are left alone. The sanitizers
// bring their own allocator, which this must not replace.
#if !defined(__SANITIZE_ADDRESS__)

namespace {

constexpr std::size_t largeBlock = 2 * hugepages::kHuge;

void* allocate(std::size_t n) noexcept {
    void* p = std::malloc(n ? n : 1);
    if (p && n >= largeBlock) hugepages::adviseInside(p, n);
    return p;
}

void* allocateOrThrow(std::size_t n) {
    memguard::reserve(n);
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return allocateOrThrow(n); }
void* operator new[](std::size_t n) { return allocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#endif
