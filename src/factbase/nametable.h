// Name table: interns every text once and hands out consecutive name numbers from 1.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "factbase/bigvector.h"
#include "factbase/limits.h"

// Equal bytes: texts of up to 32 bytes are compared inline, in a few overlapping word loads
// (names mostly are that short, and a call to memcmp costs more than the comparison).
inline bool equalBytes(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char *p = a.data(), *q = b.data();
    const auto w8 = [](const char* x) {
        uint64_t v;
        std::memcpy(&v, x, 8);
        return v;
    };
    const auto w4 = [](const char* x) {
        uint32_t v;
        std::memcpy(&v, x, 4);
        return v;
    };
    if (n >= 8) {
        if (n > 32) return std::memcmp(p, q, n) == 0;
        if ((w8(p) ^ w8(q)) | (w8(p + n - 8) ^ w8(q + n - 8))) return false;
        if (n <= 16) return true;
        return ((w8(p + 8) ^ w8(q + 8)) | (w8(p + n - 16) ^ w8(q + n - 16))) == 0;
    }
    if (n >= 4) return ((w4(p) ^ w4(q)) | (w4(p + n - 4) ^ w4(q + n - 4))) == 0;
    for (size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

// Bucket of a text in the historical 5000-bucket scheme; kept exact because
// tools and tests rely on it, although lookups go through a faster hash map.
int hashName(std::string_view text);

// Texts live in an arena, each behind a small header (its number and length); a hash slot
// is 8 bytes: where the text is, and 16 more bits of its hash. A lookup reads one slot and
// one text, and a loader can prefetch both ahead of use (prefetchSlot, prefetchText).
class NameTable {
public:
    NameTable();

    // The hash every lookup uses; loaders compute it ahead and pass it to nameNum. Each step
    // folds 16 bytes with one 64x64->128 multiply, in three independent lanes for long texts,
    // so that a path-like name of 60-100 bytes costs a few multiplies rather than a chain of
    // one per 8 bytes.
    static uint64_t hashText(std::string_view s) {
        const char* p = s.data();
        const size_t n = s.size();
        uint64_t seed = kSeed0 ^ fold(kSeed0 ^ kSeed1, n);
        uint64_t a = 0, b = 0;
        if (n <= 16) {
            if (n >= 4) {
                const size_t mid = (n >> 3) << 2;
                a = static_cast<uint64_t>(load<uint32_t>(p)) << 32 | load<uint32_t>(p + mid);
                b = static_cast<uint64_t>(load<uint32_t>(p + n - 4)) << 32 | load<uint32_t>(p + n - 4 - mid);
            } else if (n > 0) {
                a = static_cast<uint64_t>(static_cast<unsigned char>(p[0])) << 16 |
                    static_cast<uint64_t>(static_cast<unsigned char>(p[n >> 1])) << 8 |
                    static_cast<unsigned char>(p[n - 1]);
            }
        } else {
            size_t i = n;
            if (i > 48) {
                uint64_t lane1 = seed, lane2 = seed;
                do {
                    seed = fold(load<uint64_t>(p) ^ kSeed1, load<uint64_t>(p + 8) ^ seed);
                    lane1 = fold(load<uint64_t>(p + 16) ^ kSeed2, load<uint64_t>(p + 24) ^ lane1);
                    lane2 = fold(load<uint64_t>(p + 32) ^ kSeed3, load<uint64_t>(p + 40) ^ lane2);
                    p += 48;
                    i -= 48;
                } while (i > 48);
                seed ^= lane1 ^ lane2;
            }
            while (i > 16) {
                seed = fold(load<uint64_t>(p) ^ kSeed1, load<uint64_t>(p + 8) ^ seed);
                p += 16;
                i -= 16;
            }
            // The last 16 bytes, overlapping what came before when the rest is shorter.
            a = load<uint64_t>(p + i - 16);
            b = load<uint64_t>(p + i - 8);
        }
        return fold(kSeed1 ^ n, fold(a ^ kSeed1, b ^ seed));
    }

    // Number of a text, interning it when new. Texts stay addressable (numName views
    // remain valid) until reset().
    int nameNum(std::string_view text) { return nameNum(text, hashText(text)); }
    // The same with the text's hashText computed beforehand.
    int nameNum(std::string_view text, uint64_t h) {
        const uint64_t tag = h >> 48;
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            const uint64_t s = slots_[i];
            if (s == 0) return addNewName(text, h, i);
            if ((s & 0xFFFF) == tag) {
                const char* t = textAt(s >> 16);
                if (sameText(t, text)) return numOf(t);
            }
        }
    }
    // Number of a text, or 0 when it is not interned (never interns).
    int find(std::string_view text) const;
    std::string_view numName(int n) const {
        const char* t = textAt(addrs_[static_cast<size_t>(n)]);
        return std::string_view(t, lenOf(t));
    }
    std::string numNameStr(int n) const { return std::string(numName(n)); }
    int nameCount() const { return count_; }

    // Hints for a name that will be looked up soon: first its slot, later its text.
    void prefetchSlot(uint64_t h) const { __builtin_prefetch(&slots_[h & mask_]); }
    void prefetchText(uint64_t h) const {
        const uint64_t tag = h >> 48;
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            const uint64_t s = slots_[i];
            if (s == 0) return;
            if ((s & 0xFFFF) == tag) {
                __builtin_prefetch(textAt(s >> 16) - kHeader);
                return;
            }
        }
    }

    void resetNameTab();
    // Replace the table by the given names, numbered 1..n in order (dump loading).
    // Grows the announced capacity as interning would.
    void loadNames(const std::vector<std::string>& texts);

    // Takes over the announced capacity of another table (a stand-in keeps announcing alike).
    void adoptCapacity(const NameTable& o) { maxNames_ = o.maxNames_; }
    // Forgets the names numbered above `keep` (a load that failed half-way) and returns the
    // announced capacity to `maxNames`; costs the names forgotten, not the table.
    void truncate(int keep, int maxNames);
    int announcedCapacity() const { return maxNames_; }

    // Where the growth announcements go; none while *quiet holds (`option quiet`).
    std::ostream* out = nullptr;
    const bool* quiet = nullptr;

private:
    template <class T>
    static T load(const char* p) {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static constexpr uint64_t kSeed0 = 0x2d358dccaa6c78a5ULL, kSeed1 = 0x8bb84b93962eacc9ULL,
                              kSeed2 = 0x4b33a62ed433d4a3ULL, kSeed3 = 0x4d5a2da51de1aa47ULL;
    // The 128-bit product of a and b, its halves folded together.
    static uint64_t fold(uint64_t a, uint64_t b) {
        const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
        return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
    }
    // Header before each text: its number and its length, 4 bytes each.
    static constexpr size_t kHeader = 8;
    static size_t lenOf(const char* text) { return load<uint32_t>(text - 4); }
    static int numOf(const char* text) { return load<int32_t>(text - 8); }
    // An empty view may carry a null pointer, which memcmp must not be given.
    static bool sameText(const char* t, std::string_view text) {
        return lenOf(t) == text.size() && equalBytes(std::string_view(t, text.size()), text);
    }
    // Arena addresses: chunk number above kChunkBits, offset within the chunk below.
    static constexpr int kChunkBits = 22;  // chunks are at most 4 MiB
    const char* textAt(uint64_t addr) const {
        return chunks_[addr >> kChunkBits].data() + (addr & ((uint64_t(1) << kChunkBits) - 1));
    }

    int addNewName(std::string_view text, uint64_t h, size_t slot);
    int addName(std::string_view text, uint64_t h, size_t slot);
    // Copies the text into the arena under number n; returns its arena address.
    uint64_t store(std::string_view text, int n);
    void place(uint64_t addr, uint64_t h);
    void increaseNames();
    void rehash(size_t newSlots);
    void freshSlots(size_t n);
    void clearAll();

    BigVector<uint64_t> slots_;  // open addressing: arena address << 16 | hash tag, 0 = empty
    size_t mask_ = 0;
    BigVector<uint64_t> addrs_;  // arena address by number; 0 is the empty text of no name
    std::vector<BigVector<char>> chunks_;  // their bytes never move
    size_t chunkUsed_ = 0, chunkSize_ = 0;
    size_t chunkReady_ = 0;  // bytes of the last chunk whose pages are backed already
    int count_ = 0;
    int maxNames_ = initialMaxNames;
};

// "[_" rel ",_" src ",_" trg "_]": the name of a tuple used as an entity.
int edgeAsString(NameTable& names, int src, int rel, int trg);
