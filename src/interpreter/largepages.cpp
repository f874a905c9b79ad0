// Global allocation: large blocks (the tuple columns, the name table, mark arrays) are
// asked to live on transparent huge pages.
//
// A fact base of a million tuples touches some hundred megabytes of fresh memory; on 4 KB
// pages the page faults alone cost about as much as parsing the file. Blocks of this size
// come from fresh mappings that are not touched yet, so advising them before the caller
// writes makes the kernel back them with 2 MB pages. Small blocks are left alone.
#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

#if !defined(__SANITIZE_ADDRESS__)

namespace {

constexpr std::size_t hugePage = std::size_t(2) << 20;
constexpr std::size_t largeBlock = 2 * hugePage;

void* allocate(std::size_t n) noexcept {
    void* p = std::malloc(n ? n : 1);
    if (p && n >= largeBlock) {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t from = (at + hugePage - 1) & ~(hugePage - 1);
        const std::uintptr_t to = (at + n) & ~(hugePage - 1);
        if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
    return p;
}

void* allocateOrThrow(std::size_t n) {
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
