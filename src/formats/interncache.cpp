// A loader-side cache in front of the name table.
#include "formats/interncache.h"

// Starts small, so that reading a small file does not clear megabytes; grow() doubles.
InternCache::InternCache(NameTable& names) : names_(names), slots_(size_t(1) << 10, Slot{}) {
    mask_ = slots_.size() - 1;
}

void InternCache::put(size_t i, int n, uint16_t tag) {
    const std::string_view t = names_.numName(n);
    Slot& e = slots_[i];
    e.n = n;
    e.tag = tag;
    e.len = static_cast<uint16_t>(t.size());
    e.text = t.data();
}

void InternCache::grow() {
    std::vector<Slot> old(slots_.size() * 2, Slot{});
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    // The slot depends on hash bits the slot does not keep: hash the texts again, fetching
    // them a few slots ahead.
    constexpr size_t ahead = 8;
    for (size_t k = 0; k < old.size(); ++k) {
        if (k + ahead < old.size() && old[k + ahead].n != 0) __builtin_prefetch(old[k + ahead].text);
        const Slot& e = old[k];
        if (e.n == 0) continue;
        size_t i = hash(std::string_view(e.text, e.len)) & mask_;
        while (slots_[i].n != 0) i = (i + 1) & mask_;
        slots_[i] = e;
    }
}
