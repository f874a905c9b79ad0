// A loader-side cache in front of the name table: looking a name up costs one slot and its
// text, both of which a loader can prefetch several names ahead of use.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "factbase/nametable.h"

class InternCache {
public:
    explicit InternCache(NameTable& names);

    static uint64_t hash(std::string_view s) {
        const char* p = s.data();
        size_t n = s.size();
        uint64_t h = 0x9E3779B97F4A7C15ULL ^ n;
        while (n >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xbf58476d1ce4e5b9ULL;
            h ^= h >> 31;
            p += 8;
            n -= 8;
        }
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * 0x94d049bb133111ebULL;
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 32;
        return h;
    }

    // Hints, for a name that will be interned soon: first its slot, later its text.
    void prefetchSlot(uint64_t h) const { __builtin_prefetch(&slots_[h & mask_]); }
    void prefetchText(std::string_view s, uint64_t h) const {
        if (s.size() <= inlineLength) return;  // kept in the slot itself
        const uint32_t tag = tagOf(h);
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            const Slot& e = slots_[i];
            if (e.n == 0) return;
            if (e.tag == tag && e.len == s.size()) {
                __builtin_prefetch(e.longText());
                return;
            }
        }
    }

    // The name's number, interning it in the name table when new (NameTable::nameNum).
    int nameNum(std::string_view s, uint64_t h) {
        if (s.size() > static_cast<size_t>(maxNameLength)) return names_.nameNum(s);
        const uint32_t tag = tagOf(h);
        size_t i = h & mask_;
        for (;; i = (i + 1) & mask_) {
            const Slot& e = slots_[i];
            if (e.n == 0) break;
            if (e.tag == tag && e.len == s.size() && std::memcmp(e.text(), s.data(), s.size()) == 0) return e.n;
        }
        const int n = names_.nameNum(s);
        put(i, n, tag);
        if (++used_ * 2 > slots_.size()) grow();
        return n;
    }

private:
    // A slot fills half a cache line. Short texts live in the slot, so looking them up
    // touches nothing else; longer ones point into the name table, whose texts stay put
    // until it is reset, which no load does.
    static constexpr size_t inlineLength = 22;
    struct Slot {
        char bytes[inlineLength];
        uint16_t len;  // names are at most 4095 bytes; longer ones bypass the cache
        int32_t n;     // 0: empty
        uint32_t tag;  // low half of the hash: picks the slot, so growing needs no rehashing
        const char* longText() const {
            const char* p;
            std::memcpy(&p, bytes, sizeof p);
            return p;
        }
        const char* text() const { return len <= inlineLength ? bytes : longText(); }
    };
    static uint32_t tagOf(uint64_t h) { return static_cast<uint32_t>(h); }
    void put(size_t i, int n, uint32_t tag);
    void grow();

    NameTable& names_;
    std::vector<Slot> slots_;
    size_t mask_;
    size_t used_ = 0;
};
