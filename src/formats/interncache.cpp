// A loader-side cache in front of the name table.
#include "formats/interncache.h"

InternCache::InternCache(NameTable& names) : names_(names), slots_(size_t(1) << 16, Slot{}) {
    mask_ = slots_.size() - 1;
}

void InternCache::put(size_t i, int n, uint32_t tag) {
    const std::string_view t = names_.numName(n);
    Slot& e = slots_[i];
    e.n = n;
    e.tag = tag;
    e.len = static_cast<uint16_t>(t.size());
    if (t.size() <= inlineLength) {
        std::memcpy(e.bytes, t.data(), t.size());
    } else {
        const char* p = t.data();
        std::memcpy(e.bytes, &p, sizeof p);
    }
}

void InternCache::grow() {
    std::vector<Slot> old(slots_.size() * 2, Slot{});
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const Slot& e : old) {
        if (e.n == 0) continue;
        size_t i = e.tag & mask_;
        while (slots_[i].n != 0) i = (i + 1) & mask_;
        slots_[i] = e;
    }
}
