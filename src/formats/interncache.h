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
        const size_t n = s.size();
        uint64_t h = 0x9E3779B97F4A7C15ULL ^ n;
        uint64_t last = 0;
        if (n >= 8) {
            const char* end = p + n;
            for (; end - p > 8; p += 8) h = mix(h ^ load<uint64_t>(p));
            last = load<uint64_t>(end - 8);  // overlaps the previous word; the length is in h
        } else if (n >= 4) {
            last = load<uint32_t>(p) | static_cast<uint64_t>(load<uint32_t>(p + n - 4)) << 32;
        } else if (n > 0) {
            last = static_cast<unsigned char>(p[0]) | static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
                   static_cast<uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
        }
        h = (h ^ last) * 0x94d049bb133111ebULL;
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 32;
        return h;
    }

    // Hints, for a name that will be interned soon: first its slot, later its text.
    void prefetchSlot(uint64_t h) const { __builtin_prefetch(&slots_[h & mask_]); }
    void prefetchText(std::string_view s, uint64_t h) const {
        const uint16_t tag = tagOf(h);
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            const Slot& e = slots_[i];
            if (e.n == 0) return;
            if (e.tag == tag && e.len == s.size()) {
                __builtin_prefetch(e.text);
                return;
            }
        }
    }

    // The name's number, interning it in the name table when new (NameTable::nameNum).
    int nameNum(std::string_view s, uint64_t h) {
        if (s.size() > static_cast<size_t>(maxNameLength)) return names_.nameNum(s);
        const uint16_t tag = tagOf(h);
        size_t i = h & mask_;
        for (;; i = (i + 1) & mask_) {
            const Slot& e = slots_[i];
            if (e.n == 0) break;
            if (e.tag == tag && e.len == s.size() && std::memcmp(e.text, s.data(), s.size()) == 0) return e.n;
        }
        const int n = names_.nameNum(s);
        put(i, n, tag);
        if (++used_ * 2 > slots_.size()) grow();
        return n;
    }

private:
    template <class T>
    static T load(const char* p) {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static uint64_t mix(uint64_t h) {
        h *= 0xbf58476d1ce4e5b9ULL;
        return h ^ (h >> 31);
    }
    // A slot is a quarter of a cache line: where the text lies in the name table (which
    // keeps texts in place until it is reset, which no load does), its length and number,
    // and 16 more bits of the hash to rule out most wrong texts without looking at them.
    struct Slot {
        const char* text;
        int32_t n;  // 0: empty
        uint16_t len;  // names are at most 4095 bytes; longer ones bypass the cache
        uint16_t tag;
    };
    static uint16_t tagOf(uint64_t h) { return static_cast<uint16_t>(h >> 48); }
    void put(size_t i, int n, uint16_t tag);
    void grow();

    NameTable& names_;
    std::vector<Slot> slots_;
    size_t mask_;
    size_t used_ = 0;
};
