// Name lists: membership index, capacity rule, prefix tests and the four printers.
#include "factbase/namelist.h"

#include <algorithm>

#include "factbase/limits.h"
#include "factbase/marks.h"
#include "factbase/outofmemory.h"
#include "factbase/core.h"

namespace {
// The multiplier is odd and mask is a power of two minus one, so consecutive name numbers spread
// over distinct slots: with mask 63, name 1 goes to slot 49 and name 2 to slot 34.
inline size_t slotOf(int name, size_t mask) {
    return (static_cast<uint32_t>(name) * 2654435761u) & mask;
}
constexpr size_t kLinearLimit = 16;  // below this a scan beats the index
}  // namespace

// Catches the index up with names appended since the last lookup; the appending methods never
// touch slots_ themselves.
void NameList::indexUpTo() const {
    if (static_cast<size_t>(size()) <= kLinearLimit) return;
    // The table stays a power of two and at most half full, so a probe always meets an empty slot:
    // 17 names take 64 slots, 33 take 128.
    size_t need = 64;
    while (need < static_cast<size_t>(size()) * 2) need *= 2;
    if (slots_.size() < need) {
        slots_.assign(need, 0);
        // A larger mask moves the home slots, so every live entry is entered again.
        indexed_ = head_;
    }
    const size_t mask = slots_.size() - 1;
    for (; indexed_ < items_.size(); ++indexed_) {
        const int n = items_[indexed_];
        // A repeated name stops at its own slot and takes only one. Zero marks an empty slot, so
        // indexed names must be nonzero.
        size_t i = slotOf(n, mask);
        while (slots_[i] != 0 && slots_[i] != n) i = (i + 1) & mask;
        slots_[i] = n;
    }
}

// Although const, this may write slots_ and indexed_ on a long list, so concurrent lookups in one
// list need outside locking.
bool NameList::contains(int name) const {
    if (static_cast<size_t>(size()) <= kLinearLimit) {
        for (int x : *this)
            if (x == name) return true;
        return false;
    }
    indexUpTo();
    const size_t mask = slots_.size() - 1;
    for (size_t i = slotOf(name, mask);; i = (i + 1) & mask) {
        if (slots_[i] == 0) return false;
        if (slots_[i] == name) return true;
    }
}

bool NameList::insertUnique(int name) {
    if (contains(name)) return false;
    growing("a set or list", [&] { items_.push_back(name); });
    sorted_ = false;
    return true;
}

void NameList::pushBack(int name) {
    growing("a set or list", [&] { items_.push_back(name); });
    sorted_ = false;
}

void NameList::erase(int name) {
    const auto first = std::find(items_.begin() + static_cast<long>(head_), items_.end(), name);
    if (first == items_.end()) return;
    // The index keeps the entries before indexed_; those removed among them leave it.
    const auto indexedEnd = items_.begin() + static_cast<long>(indexed_);
    // Counted before the removal shifts the entries: with head_ 0, indexed_ 20 and the name at 3,
    // 8 and 25, two indexed entries go and indexed_ becomes 18.
    const size_t removedIndexed = first < indexedEnd ? static_cast<size_t>(std::count(first, indexedEnd, name)) : 0;
    items_.erase(std::remove(first, items_.end(), name), items_.end());
    if (removedIndexed) {
        unindex(name);
        indexed_ -= removedIndexed;
    }
    sorted_ = false;
}

void NameList::dropFront() {
    if (empty()) return;
    if (indexed_ > head_) {
        // A strictly ascending list holds the name once; another may repeat it further on,
        // so its index is dropped and rebuilt when next needed.
        if (sorted_) {
            unindex(items_[head_]);
        } else {
            slots_.clear();
            indexed_ = head_;
        }
    }
    ++head_;
    // When nothing was indexed, indexed_ would now trail head_ and a later catch-up would enter
    // the dropped name.
    if (indexed_ < head_) indexed_ = head_;
    // Waiting for a dead half means that no more entries are moved than were dropped. The slots
    // hold names, not positions, so the index survives the move and only indexed_ shifts, before
    // head_ is zeroed.
    if (head_ >= 1024 && head_ * 2 >= items_.size()) {
        items_.erase(items_.begin(), items_.begin() + static_cast<long>(head_));
        indexed_ -= head_;
        head_ = 0;
    }
}

// Linear-probing deletion: later entries of the probe run move back into the hole, so the
// index of a long list (the relation registry under `option nolimits`) is never rebuilt.
void NameList::unindex(int name) {
    // Needs a non-empty slots_; both callers come here only when indexed entries exist.
    const size_t mask = slots_.size() - 1;
    size_t i = slotOf(name, mask);
    while (slots_[i] != name) {
        if (slots_[i] == 0) return;
        i = (i + 1) & mask;
    }
    for (size_t j = (i + 1) & mask; slots_[j] != 0; j = (j + 1) & mask) {
        // With the hole at 62 and j wrapped round to 1, an entry whose home is 63 or 0 stays,
        // while one with home 60 moves into 62. Left behind, it would be cut off from its home by
        // the empty slot.
        const size_t home = slotOf(slots_[j], mask);
        // The entry at j may fill the hole at i unless its home lies cyclically in (i, j].
        const bool stays = i < j ? (home > i && home <= j) : (home > i || home <= j);
        if (!stays) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = 0;
}

// The position must lie within the list. The whole index goes, because the replaced name may still
// occur elsewhere, so the next lookup in a long list rebuilds it.
void NameList::setAt(int i, int name) {
    items_[head_ + static_cast<size_t>(i)] = name;
    clearIndex();
}

void NameList::assign(std::vector<int> items) {
    items_ = std::move(items);
    // Must precede clearIndex, which sets indexed_ from head_.
    head_ = 0;
    clearIndex();
}

void NameList::clear() {
    items_.clear();
    head_ = 0;
    clearIndex();
}

void NameList::truncate(int n) {
    if (n < size()) {
        items_.resize(head_ + static_cast<size_t>(n));
        clearIndex();
    }
}

void sortNameNumbers(std::vector<int>& names, const NameMarks& marks, int nameCount) {
    // With 16000 names in the table, 999 entries are sorted and 1000 are read off the marks.
    if (names.size() * 16 < static_cast<size_t>(nameCount)) {
        std::sort(names.begin(), names.end());
        return;
    }
    size_t k = 0;
    // The old contents can be overwritten because the marks hold the same set; the scan stops once
    // the last one is placed.
    for (int n = 1; n <= nameCount && k < names.size(); ++n)
        if (marks.test(n)) names[k++] = n;
}

size_t listCapacity(const Core& vx) {
    return vx.opt.noLimits ? static_cast<size_t>(INT32_MAX) : static_cast<size_t>(shortListMax);
}

void sortAndCapNames(Core& vx, std::vector<int>& names, const NameMarks& marks, std::string_view overflow) {
    sortNameNumbers(names, marks, vx.names.nameCount());
    const size_t cap = listCapacity(vx);
    // Cutting after the sort keeps the lowest name numbers, whatever order they were gathered in.
    if (names.size() > cap) {
        names.resize(cap);
        vx.failLimit("***Error: ", overflow, " beyond ", shortListMax);
    }
}

void listInsertUnique(Core& vx, NameList& list, int name) {
    // Tested before the capacity, so a full list still accepts a name it already holds.
    if (list.contains(name)) return;
    if (static_cast<size_t>(list.size()) + 1 > listCapacity(vx)) {
        vx.fatalLimit("***Sorry, list max size (", shortListMax, " limits set.  Can't add word '", name, "'");
    }
    list.pushBack(name);
}

bool isPrefix(std::string_view prefix, std::string_view name) {
    return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// The size test comes first, as the subtraction would wrap for a name shorter than the suffix.
bool isSuffix(std::string_view suffix, std::string_view name) {
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Only the first character is rewritten: "%x" becomes "P_x" and "$x" becomes "D_x".
std::string fixName(std::string_view name) {
    if (name.empty()) return std::string();
    if (name[0] == '%') return "P_" + std::string(name.substr(1));
    if (name[0] == '$') return "D_" + std::string(name.substr(1));
    return std::string(name);
}

static void putOne(Core& vx, std::ostream& os, int n, bool fix) {
    if (fix)
        os << fixName(vx.names.numName(n));
    else
        os << vx.names.numName(n);
}

void putListWithCommas(Core& vx, std::ostream& os, const NameList& list, const std::string& indent,
                       bool fixNames) {
    const int k = list.size();
    for (int i = 0; i < k; ++i) {
        os << indent;
        putOne(vx, os, list[i], fixNames);
        if (i + 1 < k) os << ',';
        os << '\n';
    }
}

void putLabelledList(Core& vx, std::ostream& os, const NameList& list, const std::string& label,
                     bool fixNames) {
    // An empty list prints nothing here, not even its label, whereas putLabelledListNoCommas
    // prints the label and "empty".
    if (list.empty()) return;
    os << INDENT << label << '\n';
    putListWithCommas(vx, os, list, std::string(INDENT) + INDENT, fixNames);
}

void putLabelledListNoCommas(Core& vx, std::ostream& os, const NameList& list,
                             const std::string& label, bool fixNames) {
    os << label << '\n';
    if (list.empty()) {
        os << "        empty\n";
        return;
    }
    for (int n : list) {
        os << "        ";
        putOne(vx, os, n, fixNames);
        os << '\n';
    }
}
