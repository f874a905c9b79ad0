// Name lists: ordered lists of name numbers (relation registry, set values) and their printers.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "factbase/limits.h"

class NameMarks;
class NameTable;
struct Core;

// An ordered list of name numbers with O(1) membership. Entries keep insertion
// order; the membership index is kept beside them and rebuilt lazily. Taking the first
// entry off (a `for` pass) is O(1): the entries start at head_ and the dead front is
// dropped once it is half the vector.
class NameList {
public:
    NameList() = default;
    explicit NameList(std::vector<int> items) : items_(std::move(items)) {}
    NameList(const NameList& o) : items_(o.begin(), o.end()) {}
    NameList& operator=(const NameList& o) {
        if (this != &o) {
            items_.assign(o.begin(), o.end());
            head_ = 0;
            clearIndex();
        }
        return *this;
    }
    NameList(NameList&& o) noexcept
        : items_(std::move(o.items_)), slots_(std::move(o.slots_)), indexed_(o.indexed_), head_(o.head_),
          sorted_(o.sorted_) {
        o.reset();
    }
    NameList& operator=(NameList&& o) noexcept {
        if (this != &o) {
            items_ = std::move(o.items_);
            slots_ = std::move(o.slots_);
            indexed_ = o.indexed_;
            head_ = o.head_;
            sorted_ = o.sorted_;
            o.reset();
        }
        return *this;
    }

    int size() const { return static_cast<int>(items_.size() - head_); }
    bool empty() const { return items_.size() == head_; }
    // 0-based access; the 1-based position p of listings and messages is at(p - 1).
    int at(int i) const { return items_[head_ + static_cast<size_t>(i)]; }
    int operator[](int i) const { return at(i); }
    std::vector<int> items() const { return std::vector<int>(begin(), end()); }
    const int* data() const { return items_.data() + head_; }
    std::vector<int>::const_iterator begin() const { return items_.begin() + static_cast<long>(head_); }
    std::vector<int>::const_iterator end() const { return items_.end(); }

    bool contains(int name) const;
    // Appends the name unless present; no capacity check (see listInsertUnique).
    bool insertUnique(int name);
    // Appends without a membership test: for builders that produce each name once.
    void pushBack(int name);
    // Removes every occurrence, keeping the order of the rest.
    void erase(int name);
    // Removes the first entry in O(1) (amortised).
    void dropFront();
    // Replaces the entry at 0-based position i (may create repeats, as rewriting does).
    void setAt(int i, int name);
    void assign(std::vector<int> items);
    void clear();
    void truncate(int n);
    // Known to be strictly ascending: set by the caller that checked or sorted it, kept by
    // dropFront, forgotten by every other change.
    bool knownSorted() const { return sorted_; }
    void markSorted() { sorted_ = true; }

private:
    void clearIndex() {
        slots_.clear();
        indexed_ = head_;
        sorted_ = false;
    }
    void reset() {
        items_.clear();
        slots_.clear();
        indexed_ = head_ = 0;
        sorted_ = false;
    }
    void indexUpTo() const;
    void unindex(int name);
    std::vector<int> items_;
    mutable std::vector<int32_t> slots_;  // open addressing over names, 0 = empty
    mutable size_t indexed_ = 0;          // items_[head_..indexed_) are in slots_
    size_t head_ = 0;                     // items_[0..head_) are taken off already
    bool sorted_ = false;
};

// Puts distinct name numbers, each marked in `marks` and nothing else marked, in ascending
// order: a set as large as a good part of the name table is read off the marks in one pass
// over the name numbers, a smaller one is sorted.
void sortNameNumbers(std::vector<int>& names, const NameMarks& marks, int nameCount);

// The list capacity in force: shortListMax, or unlimited with `option nolimits`.
size_t listCapacity(const Core& vx);
// Names gathered by marking, as sortNameNumbers leaves them, cut to the list capacity. A cut
// is reported as "***Error: <overflow> beyond 50000" and the hint; each operation keeps the
// wording of its own overflow message.
void sortAndCapNames(Core& vx, std::vector<int>& names, const NameMarks& marks, std::string_view overflow);
// insertIntoListUnique: appends unless present; past the capacity prints the
// overflow message and stops the program with exit status 1.
void listInsertUnique(Core& vx, NameList& list, int name);

bool isPrefix(std::string_view prefix, std::string_view name);
bool isSuffix(std::string_view suffix, std::string_view name);
std::string fixName(std::string_view name);

// Printers: layouts exactly as the listings expect.
void putListWithCommas(Core& vx, std::ostream& os, const NameList& list, const std::string& indent,
                       bool fixNames);
void putLabelledList(Core& vx, std::ostream& os, const NameList& list, const std::string& label,
                     bool fixNames);
void putLabelledListNoCommas(Core& vx, std::ostream& os, const NameList& list,
                             const std::string& label, bool fixNames);
