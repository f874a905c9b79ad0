// Set values, the set-variable and string-variable tables, and removal of temporaries.
#include "factbase/variables.h"

#include "factbase/core.h"
#include "factbase/limits.h"

// Builds set values and keeps the set and string variables, which live in two name-indexed tables
// inside the shared Core. Lookups give 1-based positions with 0 for absent, so accessors subtract
// one to index the table. Assigning looks the name up first, then either replaces the value in
// place or appends a new entry. Temporaries share these tables with named variables and are told
// apart only by their name prefix.
SetPtr newEmptySet() { return std::make_unique<Set>(); }
SetPtr sameSet(const Set& s) { return std::make_unique<Set>(s); }
SetPtr newSingletonSet(int name) {
    auto s = std::make_unique<Set>();
    s->pushBack(name);
    return s;
}

void setInsert(Core& vx, int name, Set& p) { listInsertUnique(vx, p, name); }

// substr clamps to the name's length, so a shorter name such as "tmp" just compares unequal to
// "tmp#".
bool isTempName(std::string_view name) { return name.substr(0, tempPrefix.size()) == tempPrefix; }

// Even without limits the size stops at INT32_MAX, because positions are handed out as int.
static size_t varCapacity(const Core& vx, int fixed) {
    return vx.opt.noLimits ? static_cast<size_t>(INT32_MAX) : static_cast<size_t>(fixed);
}

int findSetVar(const Core& vx, std::string_view name) { return vx.vars.setVars.find(name); }

bool isSetVar(const Core& vx, std::string_view name) { return findSetVar(vx, name) != 0; }

// The name must exist: position 0 would wrap to a huge index. The Set is held by pointer, so the
// reference survives table growth but not reassignment of the variable.
Set& findSetValue(Core& vx, std::string_view name) {
    return *vx.vars.setVars[findSetVar(vx, name) - 1].p;
}

// Expects a name not yet in the table, since the name index keeps only the first entry of a
// duplicate.
void makeSetVar(Core& vx, std::string_view name, SetPtr p) {
    auto& t = vx.vars.setVars;
    if (t.size() >= varCapacity(vx, maxSets)) {
        vx.failLimit("Sorry, out of room for new set ", name);
        return;  // p is released here
    }
    t.append(SetVar{std::string(name), std::move(p)});
}

void assignExistingSetVar(Core& vx, std::string_view name, SetPtr p) {
    vx.vars.setVars[findSetVar(vx, name) - 1].p = std::move(p);
}

void assignSetVar(Core& vx, std::string_view name, SetPtr p) {
    if (isSetVar(vx, name))
        assignExistingSetVar(vx, name, std::move(p));
    else
        makeSetVar(vx, name, std::move(p));
}

void clearSetVars(Core& vx) { vx.vars.setVars.clear(); }

int findSTRINGVar(const Core& vx, std::string_view name) { return vx.vars.STRINGVars.find(name); }

bool isSTRINGVar(const Core& vx, std::string_view name) { return findSTRINGVar(vx, name) != 0; }

// The reference points into the table's own storage, so appending or removing string variables can
// invalidate it.
const std::string& findSTRINGValue(const Core& vx, std::string_view name) {
    return vx.vars.STRINGVars[findSTRINGVar(vx, name) - 1].String;
}

void makeSTRINGVar(Core& vx, std::string_view name, std::string_view value) {
    auto& t = vx.vars.STRINGVars;
    if (t.size() >= varCapacity(vx, maxSTRINGs)) {
        vx.failLimit("Sorry, out of room for new string variable ", name);
        return;
    }
    t.append(STRINGVar{std::string(name), std::string(value)});
}

void assignExistingSTRINGVar(Core& vx, std::string_view name, std::string_view value) {
    // The copy is complete before the old text is replaced, so value may view that same text.
    vx.vars.STRINGVars[findSTRINGVar(vx, name) - 1].String = std::string(value);
}

void assignSTRINGVar(Core& vx, std::string_view name, std::string_view value) {
    if (isSTRINGVar(vx, name))
        assignExistingSTRINGVar(vx, name, value);
    else
        makeSTRINGVar(vx, name, value);
}

void deleteSTRINGVar(Core& vx, std::string_view name) {
    const int i = findSTRINGVar(vx, name);
    if (!i) {
        vx.fail("***Error in Vexa in deleteSTRINGVar: ", name);
        return;
    }
    vx.vars.STRINGVars.removeAt(i);
}

void clearSTRINGVars(Core& vx) { vx.vars.STRINGVars.clear(); }

void deleteNamedSetTemps(Core& vx) { vx.vars.setVars.removeTemps(); }

void deleteNamedSTRINGTemps(Core& vx) { vx.vars.STRINGVars.removeTemps(); }

void deleteNamedTemps(Core& vx) {
    deleteNamedSetTemps(vx);
    deleteNamedSTRINGTemps(vx);
}
