// The loaders' access to the name table's lookups: a hash computed ahead, and prefetch hints
// for a name's slot and text, so that several names can be in flight at once.
#pragma once
#include <cstdint>
#include <string_view>

#include "factbase/nametable.h"

class InternCache {
public:
    explicit InternCache(NameTable& names) : names_(names) {}

    static uint64_t hash(std::string_view s) { return NameTable::hashText(s); }
    // Hints, for a name that will be interned soon: first its slot, later its text.
    void prefetchSlot(uint64_t h) const { names_.prefetchSlot(h); }
    void prefetchText(std::string_view, uint64_t h) const { names_.prefetchText(h); }
    // The name's number, interning it when new (NameTable::nameNum).
    int nameNum(std::string_view s, uint64_t h) { return names_.nameNum(s, h); }

private:
    NameTable& names_;
};
