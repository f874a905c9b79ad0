// Big blocks as mapped pages, grown by moving their pages into a bigger mapping rather than by
// copying bytes; the biggest 2 MB aligned so that the kernel can back them with huge pages.
#include "factbase/bigvector.h"

#include <cstdlib>

#include "factbase/hugepages.h"
#include "factbase/memoryguard.h"

#if defined(__linux__)
#define VEXA_MAPPED_BLOCKS 1
#endif

namespace bigmem {
namespace {

using hugepages::kHuge;
using hugepages::kPage;
using hugepages::roundUp;
// Huge pages only from this size on: a partly filled huge page is resident as a whole, and
// below it the waste would weigh more than the faults and TLB misses saved.
constexpr size_t kHugeFrom = kHuge;

#if VEXA_MAPPED_BLOCKS
size_t mappedSize(size_t bytes) { return roundUp(bytes, bytes >= kHugeFrom ? kHuge : kPage); }

// A fresh mapping of `bytes` (a mappedSize); huge-page sized ones 2 MB aligned and advised.
// `fresh`: the new memory it brings, when old pages are to be moved in.
void* map(size_t bytes, size_t fresh = hugepages::kAllFresh) {
    return bytes < kHugeFrom ? hugepages::mapPages(bytes, fresh) : hugepages::mapHuge(bytes, fresh);
}
#endif

void* heapAllocate(size_t bytes) {
    memguard::reserve(bytes);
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
        hugepages::unmap(p, bytes);
        return;
    }
#endif
    (void)bytes;
    std::free(p);
}

void prefault(void* block, size_t blockBytes, size_t from, size_t to) {
#if VEXA_MAPPED_BLOCKS
    if (blockBytes < kMapFrom) return;
    const size_t begin = from / kPage * kPage;
    const size_t end = std::min(roundUp(to, kPage), blockBytes);
    // Only worth a call for more than a few pages.
    if (end > begin + 4 * kPage) hugepages::populate(static_cast<char*>(block) + begin, end - begin);
#else
    (void)block, (void)blockBytes, (void)from, (void)to;
#endif
}

void* reallocate(void* p, size_t oldBytes, size_t& bytes, size_t keep) {
#if VEXA_MAPPED_BLOCKS
    if (oldBytes >= kMapFrom && bytes >= kMapFrom) {
        bytes = mappedSize(bytes);
        if (bytes <= oldBytes) {
            if (bytes < oldBytes) hugepages::unmap(static_cast<char*>(p) + bytes, oldBytes - bytes);
            return p;
        }
        // The old pages move to the front of the fresh mapping, page tables and all.
        void* q = map(bytes, bytes - oldBytes);
        if (!hugepages::movePages(p, oldBytes, q)) {
            hugepages::unmap(q, bytes);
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
