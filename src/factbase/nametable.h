// Name table: interns every text once and hands out consecutive name numbers from 1.
#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

constexpr int maxNameLength = 4095;

// Bucket of a text in the historical 5000-bucket scheme; kept exact because
// tools and tests rely on it, although lookups go through a faster hash map.
int hashName(std::string_view text);

class NameTable {
public:
    NameTable();

    // Number of a text, interning it when new. Texts stay addressable (numName views
    // remain valid) until reset().
    int nameNum(std::string_view text);
    // Number of a text, or 0 when it is not interned (never interns).
    int find(std::string_view text) const;
    std::string_view numName(int n) const { return views_[n]; }
    std::string numNameStr(int n) const { return std::string(views_[n]); }
    int nameCount() const { return count_; }
    int maxNames() const { return maxNames_; }

    void resetNameTab();
    // Replace the table by the given names, numbered 1..n in order (dump loading).
    // Grows the announced capacity as interning would.
    void loadNames(const std::vector<std::string>& texts);

    // Takes over the announced capacity of another table (a stand-in keeps announcing alike).
    void adoptCapacity(const NameTable& o) { maxNames_ = o.maxNames_; }

    // Where the growth announcements go.
    std::ostream* out = nullptr;

private:
    int addNewName(std::string_view text, uint64_t h);
    int addName(std::string_view text, uint64_t h);
    void increaseNames();
    void rehash(size_t newSlots);
    const char* store(std::string_view text);

    std::vector<std::string_view> views_{std::string_view()};  // index 0 unused
    std::vector<uint32_t> hashes_{0};
    // Open addressing; a slot packs the name's 32-bit hash (high half) with its number (low
    // half, 0 = empty), so a probe touches the text only when the hashes agree.
    std::vector<uint64_t> slots_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t blockUsed_ = 0, blockSize_ = 0;
    int count_ = 0;
    int maxNames_ = 10000;
};

// "[_" rel ",_" src ",_" trg "_]": the name of a tuple used as an entity.
int edgeAsString(NameTable& names, int src, int rel, int trg);
