// Mapped pages and huge-page advice: the one place that maps, trims, remaps and advises memory,
// for the store's big vectors, the engine's zeroed tables and the big blocks of operator new.
//
// A fact base of a million tuples touches some hundred megabytes of fresh memory; on 4 KB pages
// the page faults alone cost about as much as parsing the file. Fresh mappings come zeroed from
// the kernel, and one aligned to 2 MB and advised before it is written is backed by huge pages.
#pragma once
#include <cstddef>

namespace hugepages {

constexpr size_t kPage = size_t(4) << 10;
constexpr size_t kHuge = size_t(2) << 20;

inline size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// A fresh zero-filled mapping of `bytes` (a multiple of kPage). Throws std::bad_alloc, also when
// `fresh` bytes of new memory (all of it, unless pages are to be moved in) would not fit in the
// memory the process can still get (memguard).
constexpr size_t kAllFresh = ~size_t(0);
void* mapPages(size_t bytes, size_t fresh = kAllFresh);
// A fresh zero-filled mapping of `bytes` (a multiple of kHuge), 2 MB aligned and advised as huge
// pages: a hint, ignored where the system has none. Throws std::bad_alloc as mapPages does.
void* mapHuge(size_t bytes, size_t fresh = kAllFresh);
// Unmaps [p, p + bytes) of a mapping (its tail, say, when a block shrinks).
void unmap(void* p, size_t bytes);
// Moves mapping `from` of `bytes` (page tables and all, no copying) over the front of mapping
// `to`, which is at least as long; `from` is gone afterwards. False when it failed and nothing
// moved.
bool movePages(void* from, size_t bytes, void* to);
// Gives back the pages of [p, p + bytes) (page aligned) of a mapping, which read as zero
// afterwards; a huge page partly given back keeps only the rest resident.
void discard(void* p, size_t bytes);
// Asks the kernel to back [p, p + bytes) (page aligned) now, in one call, rather than page by
// page as it is first written (each such fault is costly in a virtual machine).
void populate(void* p, size_t bytes);
// Advises the whole huge pages that lie inside [p, p + bytes) of a block that is not yet
// written (a fresh heap block).
void adviseInside(void* p, size_t bytes);

// A zero-filled block for a hash table: from the heap when small, else a huge-page mapping,
// so a big fresh table costs no clearing pass. Release it with freeZeroed and the same size.
void* allocZeroed(size_t bytes);
void freeZeroed(void* p, size_t bytes);

}  // namespace hugepages
