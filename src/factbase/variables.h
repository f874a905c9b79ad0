// Set values and the two variable tables (set variables and string variables), with temporaries.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "factbase/limits.h"
#include "factbase/namelist.h"

struct Core;

// A set value (listNode): distinct name numbers in a visible order.
using Set = NameList;
using SetPtr = std::unique_ptr<Set>;

SetPtr newEmptySet();
SetPtr sameSet(const Set& s);
SetPtr newSingletonSet(int name);
// setInsert: appends when absent; past the capacity stops the program (list overflow).
void setInsert(Core& vx, int name, Set& p);

struct SetVar {
    std::string setName;
    SetPtr p;
};
struct STRINGVar {
    std::string STRINGName;
    std::string String;
};

// Temporaries of the expression language are named tempPrefix + a counter.
inline constexpr std::string_view tempPrefix = "tmp#";
bool isTempName(std::string_view name);  // begins with tempPrefix

inline const std::string& varName(const SetVar& v) { return v.setName; }
inline const std::string& varName(const STRINGVar& v) { return v.STRINGName; }

// A variable table: entries in creation order, with a name index so that lookups stay
// O(1) however many variables `option nolimits` lets a session make. Removing entries
// closes the gap; only the entries behind the gap are re-indexed.
template <class Entry>
class VarTable {
public:
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const Entry& operator[](size_t i) const { return entries_[i]; }
    Entry& operator[](size_t i) { return entries_[i]; }

    // 1-based position of the entry with this name, 0 when there is none.
    int find(std::string_view name) const {
        auto it = pos_.find(name);
        return it == pos_.end() ? 0 : static_cast<int>(it->second) + 1;
    }
    void append(Entry e) {
        const size_t i = entries_.size();
        if (isTempName(varName(e)) && i < firstTemp_) firstTemp_ = i;
        pos_.emplace(varName(e), i);
        entries_.push_back(std::move(e));
    }
    // Removes the entry at 1-based position p.
    void removeAt(int p) {
        const size_t i = static_cast<size_t>(p) - 1;
        pos_.erase(pos_.find(std::string_view(varName(entries_[i]))));
        entries_.erase(entries_.begin() + static_cast<long>(i));
        for (size_t j = i; j < entries_.size(); ++j) pos_.find(std::string_view(varName(entries_[j])))->second = j;
        if (firstTemp_ == i)
            firstTemp_ = nextTemp(i);
        else if (firstTemp_ != npos && i < firstTemp_)
            --firstTemp_;
    }
    // Removes every temporary, keeping the others in order. Temporaries are made last and
    // removed at the end of each statement, so this touches only the end of the table.
    void removeTemps() {
        if (firstTemp_ == npos) return;
        size_t w = firstTemp_;
        for (size_t r = firstTemp_; r < entries_.size(); ++r) {
            if (isTempName(varName(entries_[r]))) {
                pos_.erase(pos_.find(std::string_view(varName(entries_[r]))));
            } else {
                if (w != r) entries_[w] = std::move(entries_[r]);
                pos_.find(std::string_view(varName(entries_[w])))->second = w;
                ++w;
            }
        }
        entries_.resize(w);
        firstTemp_ = npos;
    }
    void clear() {
        entries_.clear();
        pos_.clear();
        firstTemp_ = npos;
    }
    const std::vector<Entry>& entries() const { return entries_; }
    // Replaces the whole table (restoring a saved one) and rebuilds the index.
    void assign(std::vector<Entry> entries) {
        clear();
        for (Entry& e : entries) append(std::move(e));
    }

private:
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t nextTemp(size_t from) const {
        for (size_t j = from; j < entries_.size(); ++j)
            if (isTempName(varName(entries_[j]))) return j;
        return npos;
    }
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> pos_;  // name -> 0-based position
    size_t firstTemp_ = npos;  // lowest position holding a temporary
};

struct Variables {
    VarTable<SetVar> setVars;        // creation order
    VarTable<STRINGVar> STRINGVars;  // creation order
};

// Set variables. findSetVar gives a 1-based position, 0 when absent.
int findSetVar(const Core& vx, std::string_view name);
bool isSetVar(const Core& vx, std::string_view name);
Set& findSetValue(Core& vx, std::string_view name);  // caller checked isSetVar
void makeSetVar(Core& vx, std::string_view name, SetPtr p);
void assignExistingSetVar(Core& vx, std::string_view name, SetPtr p);
void assignSetVar(Core& vx, std::string_view name, SetPtr p);
void clearSetVars(Core& vx);

// String variables.
int findSTRINGVar(const Core& vx, std::string_view name);
bool isSTRINGVar(const Core& vx, std::string_view name);
const std::string& findSTRINGValue(const Core& vx, std::string_view name);  // caller checked
void makeSTRINGVar(Core& vx, std::string_view name, std::string_view value);
void assignExistingSTRINGVar(Core& vx, std::string_view name, std::string_view value);
void assignSTRINGVar(Core& vx, std::string_view name, std::string_view value);
void deleteSTRINGVar(Core& vx, std::string_view name);
void clearSTRINGVars(Core& vx);

void deleteNamedSetTemps(Core& vx);
void deleteNamedSTRINGTemps(Core& vx);
void deleteNamedTemps(Core& vx);
