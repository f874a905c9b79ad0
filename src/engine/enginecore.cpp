// Engine internals: pair sets, name sets and maps, the announcements of the algorithms.
#include "engine/enginecore.h"

#include <bit>

#include "factbase/core.h"
#include "factbase/limits.h"

namespace engine {

namespace {
// Hash tables for packed pairs and name numbers, with the comparison rules and the store growth
// that the algorithms share. A table's slot count is a power of two, and a probe walks from the
// hashed slot, wrapping by mask_, until it meets the key or a zero. Zero marks a free slot, so it
// cannot serve as a key. Keys are never removed, and inserting grows a table before it can fill,
// so each probe ends.
inline uint64_t mix(uint64_t k) { return PairSet::mixKey(k); }
// Tables are kept at most 3/4 full: linear probing stays short and memory stays small.
inline bool overLoad(size_t count, size_t slots) { return (count + 1) * 4 > slots * 3; }
// Counts one key beyond `expected`, so that many inserts cause no growth: 11 fits 16 slots, as 12
// * 4 does not exceed 48, while 12 needs 32.
size_t tableSizeFor(size_t expected) {
    size_t s = 16;
    while (overLoad(expected, s)) s *= 2;
    return s;
}
}  // namespace

PairSet::PairSet(size_t expected) : slots_(tableSizeFor(expected)) { mask_ = slots_.size() - 1; }

void PairSet::grow() {
    ZeroedArray<uint64_t> old(ZeroedArray<uint64_t>(slots_.size() * 2));
    // After the swap `old` owns the former slots and frees them on return.
    std::swap(old, slots_);
    mask_ = slots_.size() - 1;
    for (uint64_t k : old) {
        if (!k) continue;
        // The old keys are distinct, so a free slot is all that is looked for, and count_ stays
        // right.
        size_t i = mix(k) & mask_;
        while (slots_[i]) i = (i + 1) & mask_;
        slots_[i] = k;
    }
}

bool PairSet::insert(uint64_t key) {
    // Growing comes before the probe because it changes mask_ and moves the keys.
    if (overLoad(count_, slots_.size())) grow();
    for (size_t i = mix(key) & mask_;; i = (i + 1) & mask_) {
        if (slots_[i] == key) return false;
        if (slots_[i] == 0) {
            slots_[i] = key;
            ++count_;
            return true;
        }
    }
}

NameSet::NameSet(size_t expected) {
    slots_.assign(tableSizeFor(expected), 0);
    mask_ = slots_.size() - 1;
    // The slot is the top bits of a 32-bit product, so the shift must follow the table size: 16
    // slots give 28, 64 give 26.
    shift_ = 32 - std::countr_zero(slots_.size());
}

void NameSet::grow() {
    std::vector<int> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, 0);
    mask_ = slots_.size() - 1;
    shift_ = 32 - std::countr_zero(slots_.size());
    // Reinsertion counts the names again; the doubled table cannot reach its limit meanwhile, so
    // insert does not grow it recursively.
    count_ = 0;
    for (int k : old)
        if (k) insert(k);
}

bool NameSet::insert(int name) {
    if (overLoad(count_, slots_.size())) grow();
    for (size_t i = slotOf(name);; i = (i + 1) & mask_) {
        if (slots_[i] == name) return false;
        if (slots_[i] == 0) {
            slots_[i] = name;
            ++count_;
            return true;
        }
    }
}

bool NameSet::contains(int name) const {
    for (size_t i = slotOf(name);; i = (i + 1) & mask_) {
        if (slots_[i] == name) return true;
        if (slots_[i] == 0) return false;
    }
}

NameIntMap::NameIntMap(size_t expected) {
    keys_.assign(tableSizeFor(expected), 0);
    vals_.assign(keys_.size(), 0);
    mask_ = keys_.size() - 1;
}

void NameIntMap::grow() {
    std::vector<int> ok, ov;
    ok.swap(keys_);
    ov.swap(vals_);
    keys_.assign(ok.size() * 2, 0);
    vals_.assign(keys_.size(), 0);
    mask_ = keys_.size() - 1;
    count_ = 0;
    for (size_t i = 0; i < ok.size(); ++i)
        if (ok[i]) put(ok[i], ov[i]);
}

int NameIntMap::get(int name) const {
    for (size_t i = mix(static_cast<uint32_t>(name)) & mask_;; i = (i + 1) & mask_) {
        if (keys_[i] == name) return vals_[i];
        if (keys_[i] == 0) return -1;
    }
}

void NameIntMap::put(int name, int value) {
    if (overLoad(count_, keys_.size())) grow();
    for (size_t i = mix(static_cast<uint32_t>(name)) & mask_;; i = (i + 1) & mask_) {
        if (keys_[i] == name) {
            // A name already present keeps its slot and count_; only its value changes.
            vals_[i] = value;
            return;
        }
        if (keys_[i] == 0) {
            keys_[i] = name;
            vals_[i] = value;
            ++count_;
            return;
        }
    }
}

// With {1} against {1, 2} only the right has excess, so ~=, < and <= hold and the other operators
// do not.
bool comparisonHolds(std::string_view op, bool excessOnLeft, bool excessOnRight) {
    if (op == "==" || op == "=") return !excessOnLeft && !excessOnRight;
    if (op == "~=") return excessOnLeft || excessOnRight;
    if (op == "<") return !excessOnLeft && excessOnRight;
    if (op == "<=") return !excessOnLeft;
    if (op == ">") return excessOnLeft && !excessOnRight;
    if (op == ">=") return !excessOnRight;
    return false;
}

void reserveTuples(Core& vx, long long size) {
    // Positions are 32-bit: beyond that no store could hold the tuples anyway.
    if (size > maxTuples) size = maxTuples;
    while (vx.db.DBMax < size) increaseDB(vx);
}


}  // namespace engine
