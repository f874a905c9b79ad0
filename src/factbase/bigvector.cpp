// Big blocks as mapped pages, grown by moving their pages into a bigger mapping rather than by
// copying bytes; the biggest 2 MB aligned so that the kernel can back them with huge pages.
#include "factbase/bigvector.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#define VEXA_MAPPED_BLOCKS 1
#endif

namespace bigmem {
namespace {

constexpr size_t kPage = size_t(4) << 10;
constexpr size_t kHuge = size_t(2) << 20;
// Huge pages only from this size on: a partly filled huge page is resident as a whole, and
// below it the waste would weigh more than the faults and TLB misses saved.
constexpr size_t kHugeFrom = kHuge;

size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

#if VEXA_MAPPED_BLOCKS
size_t mappedSize(size_t bytes) { return roundUp(bytes, bytes >= kHugeFrom ? kHuge : kPage); }

// A fresh mapping of `bytes` (a mappedSize); huge-page sized ones 2 MB aligned and advised.
void* map(size_t bytes) {
    if (bytes < kHugeFrom) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return p;
    }
    void* p = mmap(nullptr, bytes + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    char* raw = static_cast<char*>(p);
    char* start = reinterpret_cast<char*>(roundUp(reinterpret_cast<uintptr_t>(raw), kHuge));
    if (start > raw) munmap(raw, static_cast<size_t>(start - raw));
    char* end = start + bytes;
    char* rawEnd = raw + bytes + kHuge;
    if (rawEnd > end) munmap(end, static_cast<size_t>(rawEnd - end));
    madvise(start, bytes, MADV_HUGEPAGE);  // a hint: without huge pages it is ignored
    return start;
}
#endif

void* heapAllocate(size_t bytes) {
    void* p = std::malloc(bytes ? bytes : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void* allocate(size_t& bytes) {
#if VEXA_MAPPED_BLOCKS
    if (bytes >= kMapFrom) {
        bytes = mappedSize(bytes);
        return map(bytes);
    }
#endif
    return heapAllocate(bytes);
}

void release(void* p, size_t bytes) {
#if VEXA_MAPPED_BLOCKS
    if (bytes >= kMapFrom) {
        munmap(p, bytes);
        return;
    }
#endif
    (void)bytes;
    std::free(p);
}

void prefault(void* block, size_t blockBytes, size_t from, size_t to) {
#if VEXA_MAPPED_BLOCKS && defined(MADV_POPULATE_WRITE)
    if (blockBytes < kMapFrom) return;
    const size_t begin = from / kPage * kPage;
    const size_t end = std::min(roundUp(to, kPage), blockBytes);
    // Only worth a call for more than a few pages; an old kernel says EINVAL and the pages
    // come one fault at a time as before.
    if (end > begin + 4 * kPage) madvise(static_cast<char*>(block) + begin, end - begin, MADV_POPULATE_WRITE);
#else
    (void)block, (void)blockBytes, (void)from, (void)to;
#endif
}

void* reallocate(void* p, size_t oldBytes, size_t& bytes, size_t keep) {
#if VEXA_MAPPED_BLOCKS
    if (oldBytes >= kMapFrom && bytes >= kMapFrom) {
        bytes = mappedSize(bytes);
        if (bytes <= oldBytes) {
            if (bytes < oldBytes) munmap(static_cast<char*>(p) + bytes, oldBytes - bytes);
            return p;
        }
        // The old pages move to the front of the fresh mapping, page tables and all.
        void* q = map(bytes);
        void* moved = mremap(p, oldBytes, oldBytes, MREMAP_MAYMOVE | MREMAP_FIXED, q);
        if (moved == MAP_FAILED) {
            munmap(q, bytes);
            throw std::bad_alloc();
        }
        return q;
    }
#endif
    void* q = allocate(bytes);
    std::memcpy(q, p, std::min(keep, bytes));
    release(p, oldBytes);
    return q;
}

}  // namespace bigmem
