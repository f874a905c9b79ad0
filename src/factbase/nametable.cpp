// Name table: interning, numbering, growth announcements and edge names.
#include "factbase/nametable.h"

#include "factbase/hugepages.h"
#include "factbase/limits.h"
#include "factbase/outofmemory.h"

int hashName(std::string_view t) {
    const int L = static_cast<int>(t.size());
    if (L == 0) return 0;
    auto c = [&](int i) { return static_cast<int>(static_cast<unsigned char>(t[i - 1])); };
    const int h = L + 512 * c(L) + 64 * c(2 * (L / 4) + 1) + 8 * c((L / 4) + 1) + c(1);
    return h % 5000;
}

namespace {
// Chunks grow from the first size to the last (see store()), so that a small table stays small
// and a big one sits in chunks big enough for huge pages.
constexpr size_t kFirstChunk = size_t(64) << 10;
constexpr size_t kSecondChunk = size_t(256) << 10;
constexpr size_t kLastChunk = size_t(4) << 20;
constexpr size_t kInitialSlots = size_t(1) << 10;
constexpr size_t kReadyWindow = size_t(256) << 10;
}  // namespace

NameTable::NameTable() { clearAll(); }

void NameTable::clearAll() {
    chunks_.clear();
    chunkUsed_ = chunkSize_ = chunkReady_ = 0;
    count_ = 0;
    addrs_.clear();
    // Number 0 stands for no name: an empty text, the first entry of the arena.
    addrs_.push_back(store(std::string_view(), 0));
    freshSlots(kInitialSlots);
}

uint64_t NameTable::store(std::string_view text, int n) {
    const size_t need = kHeader + text.size();
    if (chunks_.empty() || chunkUsed_ + need > chunkSize_) {
        // A name never straddles chunks; one longer than a chunk gets a chunk of its own.
        // 64 KB, 256 KB, then whole huge pages: their pages cost a fraction of small ones to
        // back, and a table with more than 320 KB of names will fill most of one.
        const size_t last = chunks_.empty() ? 0 : chunks_.back().capacity();
        const size_t next = last == 0 ? kFirstChunk
                            : last < kSecondChunk ? kSecondChunk
                            : last < hugepages::kHuge ? hugepages::kHuge
                                                      : std::min(kLastChunk, 2 * last);
        chunkSize_ = std::max(need, next);
        chunks_.emplace_back();
        // Reserved, not sized: its pages come as names fill it, not all at once.
        chunks_.back().reserve(chunkSize_);
        chunkUsed_ = chunkReady_ = 0;
    }
    if (chunkUsed_ + need > chunkReady_) {
        // Pages are backed a window at a time: one call instead of a fault per 4 KB page.
        chunkReady_ = std::min(chunks_.back().capacity(), chunkUsed_ + need + kReadyWindow);
        bigmem::prefault(chunks_.back().data(), chunks_.back().capacity(), chunkUsed_, chunkReady_);
    }
    char* p = chunks_.back().data() + chunkUsed_;
    const int32_t num = n;
    const uint32_t len = static_cast<uint32_t>(text.size());
    std::memcpy(p, &num, 4);
    std::memcpy(p + 4, &len, 4);
    if (!text.empty()) std::memcpy(p + kHeader, text.data(), text.size());
    const uint64_t addr = (static_cast<uint64_t>(chunks_.size() - 1) << kChunkBits) + chunkUsed_ + kHeader;
    // The next header starts 4-byte aligned.
    chunkUsed_ = std::min(chunkSize_, chunkUsed_ + ((need + 3) & ~size_t(3)));
    return addr;
}

void NameTable::place(uint64_t addr, uint64_t h) {
    size_t i = h & mask_;
    while (slots_[i] != 0) i = (i + 1) & mask_;
    slots_[i] = addr << 16 | (h >> 48);
}

void NameTable::freshSlots(size_t n) {
    // A new block rather than zeroing the old one: big ones come zeroed from the kernel.
    BigVector<uint64_t> fresh;
    fresh.resize(n);
    slots_.swap(fresh);
    mask_ = n - 1;
}

void NameTable::rehash(size_t newSlots) {
    freshSlots(newSlots);
    // The slot depends on hash bits the slot does not keep: hash the texts again, in number
    // order, so that of two equal texts (a dump may hold them) the first is found first.
    for (size_t n = 1; n <= static_cast<size_t>(count_); ++n) {
        const char* t = textAt(addrs_[n]);
        place(addrs_[n], hashText(std::string_view(t, lenOf(t))));
    }
}

int NameTable::find(std::string_view text) const {
    const uint64_t h = hashText(text);
    const uint64_t tag = h >> 48;
    for (size_t i = h & mask_;; i = (i + 1) & mask_) {
        const uint64_t s = slots_[i];
        if (s == 0) return 0;
        if ((s & 0xFFFF) == tag) {
            const char* t = textAt(s >> 16);
            if (sameText(t, text)) return numOf(t);
        }
    }
}

int NameTable::addNewName(std::string_view text, uint64_t h, size_t slot) {
    return growing("the name table", [&] { return addName(text, h, slot); });
}

int NameTable::addName(std::string_view text, uint64_t h, size_t slot) {
    if (count_ >= maxNames_ / 2) increaseNames();
    // Copy before storing: the arena never moves, so the text may even view into it.
    const int n = count_ + 1;
    const uint64_t addr = store(text, n);
    count_ = n;
    addrs_.push_back(addr);
    // Up to 70% full: probes stay short, as they read only the slots and their tags.
    if (static_cast<size_t>(count_) * 10 > slots_.size() * 7) {
        // Doubling: a rehash costs mostly the fresh pages of the new table, so a bigger step
        // saves little time and leaves the table up to twice as big.
        rehash(slots_.size() * 2);
    } else {
        slots_[slot] = addr << 16 | (h >> 48);
    }
    return n;
}

void NameTable::increaseNames() {
    maxNames_ += maxNamesStep;
    if (out && !(quiet && *quiet)) {
        *out << "***Vexa increasing max names to: " << maxNames_ << '\n';
        out->flush();
    }
}

void NameTable::resetNameTab() { clearAll(); }

void NameTable::truncate(int keep, int maxNames) {
    if (keep < 0) keep = 0;
    const size_t kept = static_cast<size_t>(keep);
    for (size_t n = static_cast<size_t>(count_); n > kept; --n) {
        const uint64_t addr = addrs_[n];
        const char* t = textAt(addr);
        size_t i = hashText(std::string_view(t, lenOf(t))) & mask_;
        while ((slots_[i] >> 16) != addr) i = (i + 1) & mask_;
        // Deletion from linear probing: later entries of the run move back into the hole
        // unless the hole lies before their home slot.
        for (size_t j = (i + 1) & mask_; slots_[j] != 0; j = (j + 1) & mask_) {
            const char* u = textAt(slots_[j] >> 16);
            const size_t home = hashText(std::string_view(u, lenOf(u))) & mask_;
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = 0;
    }
    if (kept < static_cast<size_t>(count_)) {
        // The arena is cut back to where the first forgotten name began.
        const uint64_t first = addrs_[kept + 1] - kHeader;
        const size_t chunk = first >> kChunkBits;
        chunks_.resize(chunk + 1);
        chunkSize_ = chunks_.back().capacity();
        chunkUsed_ = chunkReady_ = first & ((uint64_t(1) << kChunkBits) - 1);
        addrs_.resize(kept + 1);
        count_ = keep;
    }
    maxNames_ = maxNames;
}

void NameTable::loadNames(const std::vector<std::string>& texts) {
    while (maxNames_ < static_cast<int>(texts.size())) increaseNames();
    clearAll();
    addrs_.reserve(texts.size() + 1);
    for (const auto& t : texts) {
        // A sound dump holds each name once; a repeated text keeps its own number
        // so that every stored number stays meaningful (lookups find the first).
        ++count_;
        addrs_.push_back(store(t, count_));
    }
    size_t slots = kInitialSlots;
    while (static_cast<size_t>(count_) * 10 > slots * 7) slots *= 2;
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
