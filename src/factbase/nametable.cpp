// Name table: interning, numbering, growth announcements and edge names.
#include "factbase/nametable.h"

#include <cstring>

#include "factbase/outofmemory.h"

int hashName(std::string_view t) {
    const int L = static_cast<int>(t.size());
    if (L == 0) return 0;
    auto c = [&](int i) { return static_cast<int>(static_cast<unsigned char>(t[i - 1])); };
    const int h = L + 512 * c(L) + 64 * c(2 * (L / 4) + 1) + 8 * c((L / 4) + 1) + c(1);
    return h % 5000;
}

namespace {
uint64_t load64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
uint64_t mix(uint64_t h) {
    h ^= h >> 32;
    h *= 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}
// Eight bytes a step, then a final mix; the length seeds the state.
uint64_t fastHash(std::string_view s) {
    const char* p = s.data();
    size_t n = s.size();
    uint64_t h = 0x243F6A8885A308D3ULL ^ (n * 0xff51afd7ed558ccdULL);
    while (n >= 8) {
        h = mix(h ^ load64(p));
        p += 8;
        n -= 8;
    }
    uint64_t tail = 0;
    if (n != 0) std::memcpy(&tail, p, n);  // an empty view may carry a null pointer
    h = mix(h ^ tail ^ (static_cast<uint64_t>(n) << 56));
    h *= 0xbf58476d1ce4e5b9ULL;
    return h ^ (h >> 31);
}
inline uint64_t packSlot(uint32_t h32, int n) { return static_cast<uint64_t>(h32) << 32 | static_cast<uint32_t>(n); }
inline int slotName(uint64_t s) { return static_cast<int>(static_cast<uint32_t>(s)); }
inline uint32_t slotHash(uint64_t s) { return static_cast<uint32_t>(s >> 32); }
constexpr size_t kBlock = 1 << 20;
}  // namespace

NameTable::NameTable() { rehash(1 << 14); }

const char* NameTable::store(std::string_view text) {
    if (text.empty()) return "";
    if (blockUsed_ + text.size() > blockSize_) {
        size_t sz = text.size() > kBlock ? text.size() : kBlock;
        blocks_.emplace_back(new char[sz]);
        blockSize_ = sz;
        blockUsed_ = 0;
    }
    char* p = blocks_.back().get() + blockUsed_;
    std::memcpy(p, text.data(), text.size());
    blockUsed_ += text.size();
    return p;
}

void NameTable::rehash(size_t newSlots) {
    slots_.assign(newSlots, 0);
    const size_t mask = newSlots - 1;
    for (int n = 1; n <= count_; ++n) {
        size_t i = hashes_[n] & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = packSlot(hashes_[n], n);
    }
}

int NameTable::find(std::string_view text) const {
    const uint64_t h = fastHash(text);
    const uint32_t h32 = static_cast<uint32_t>(h);
    const size_t mask = slots_.size() - 1;
    for (size_t i = h32 & mask;; i = (i + 1) & mask) {
        const uint64_t e = slots_[i];
        if (e == 0) return 0;
        if (slotHash(e) == h32 && views_[slotName(e)] == text) return slotName(e);
    }
}

int NameTable::nameNum(std::string_view text) {
    const uint64_t h = fastHash(text);
    const uint32_t h32 = static_cast<uint32_t>(h);
    const size_t mask = slots_.size() - 1;
    for (size_t i = h32 & mask;; i = (i + 1) & mask) {
        const uint64_t e = slots_[i];
        if (e == 0) break;
        if (slotHash(e) == h32 && views_[slotName(e)] == text) return slotName(e);
    }
    return addNewName(text, h);
}

int NameTable::addNewName(std::string_view text, uint64_t h) {
    return growing("the name table", [&] { return addName(text, h); });
}

int NameTable::addName(std::string_view text, uint64_t h) {
    if (count_ >= maxNames_ / 2) increaseNames();
    // Copy before storing: text may view into a block that store() is about to extend.
    const char* p = store(text);
    ++count_;
    views_.emplace_back(p, text.size());
    hashes_.push_back(static_cast<uint32_t>(h));
    if (static_cast<size_t>(count_) * 2 > slots_.size()) {
        rehash(slots_.size() * 2);
    } else {
        const size_t mask = slots_.size() - 1;
        size_t i = static_cast<uint32_t>(h) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = packSlot(static_cast<uint32_t>(h), count_);
    }
    return count_;
}

void NameTable::increaseNames() {
    maxNames_ += 10000;
    if (out) {
        *out << "***Vexa increasing max names to: " << maxNames_ << '\n';
        out->flush();
    }
}

void NameTable::resetNameTab() {
    views_.assign(1, std::string_view());
    hashes_.assign(1, 0);
    count_ = 0;
    blocks_.clear();
    blockUsed_ = blockSize_ = 0;
    std::fill(slots_.begin(), slots_.end(), 0);
}

void NameTable::loadNames(const std::vector<std::string>& texts) {
    while (maxNames_ < static_cast<int>(texts.size())) increaseNames();
    resetNameTab();
    for (const auto& t : texts) {
        // A sound dump holds each name once; a repeated text keeps its own number
        // so that every stored number stays meaningful.
        const uint64_t h = fastHash(t);
        const char* p = store(t);
        ++count_;
        views_.emplace_back(p, t.size());
        hashes_.push_back(static_cast<uint32_t>(h));
    }
    size_t slots = 1 << 14;
    while (slots < static_cast<size_t>(count_) * 2 + 2) slots *= 2;
    // First occurrence wins lookups, as chains built in reverse would find the newest;
    // either is sound because the texts are equal.
    rehash(slots);
}

int edgeAsString(NameTable& names, int src, int rel, int trg) {
    std::string s;
    s.reserve(8 + names.numName(rel).size() + names.numName(src).size() + names.numName(trg).size());
    s += "[_";
    s += names.numName(rel);
    s += ",_";
    s += names.numName(src);
    s += ",_";
    s += names.numName(trg);
    s += "_]";
    if (s.size() > static_cast<size_t>(maxNameLength)) s.resize(maxNameLength);
    return names.nameNum(s);
}
