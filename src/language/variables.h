// Set values and the two variable tables (set variables and string variables), with temporaries.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/namelist.h"

struct Vexa;

constexpr int maxSets = 100;
constexpr int maxSTRINGs = 100;

// A set value (listNode): distinct name numbers in a visible order.
using Set = NameList;
using SetPtr = std::unique_ptr<Set>;

SetPtr newEmptySet();
SetPtr sameSet(const Set& s);
SetPtr newSingletonSet(int name);
// setInsert: appends when absent; past the capacity stops the program (list overflow).
void setInsert(Vexa& vx, int name, Set& p);
inline bool subset(const Set& p, const Set& q) { return isSubset(p, q); }
inline bool isMember(int name, const Set& p) { return p.contains(name); }

struct SetVar {
    std::string setName;
    SetPtr p;
};
struct STRINGVar {
    std::string STRINGName;
    std::string String;
};

struct Variables {
    std::vector<SetVar> setVars;        // creation order
    std::vector<STRINGVar> STRINGVars;  // creation order
};

bool isTempName(std::string_view name);  // begins with "tmp#"

// Set variables. findSetVar gives a 1-based position, 0 when absent.
int findSetVar(const Vexa& vx, std::string_view name);
bool isSetVar(const Vexa& vx, std::string_view name);
Set& findSetValue(Vexa& vx, std::string_view name);  // caller checked isSetVar
void makeSetVar(Vexa& vx, std::string_view name, SetPtr p);
void assignExistingSetVar(Vexa& vx, std::string_view name, SetPtr p);
void assignSetVar(Vexa& vx, std::string_view name, SetPtr p);
void deleteSetVar(Vexa& vx, std::string_view name);  // removes the entry when present
void clearSetVars(Vexa& vx);

// String variables.
int findSTRINGVar(const Vexa& vx, std::string_view name);
bool isSTRINGVar(const Vexa& vx, std::string_view name);
const std::string& findSTRINGValue(const Vexa& vx, std::string_view name);  // caller checked
void makeSTRINGVar(Vexa& vx, std::string_view name, std::string_view value);
void assignExistingSTRINGVar(Vexa& vx, std::string_view name, std::string_view value);
void assignSTRINGVar(Vexa& vx, std::string_view name, std::string_view value);
void deleteSTRINGVar(Vexa& vx, std::string_view name);
void clearSTRINGVars(Vexa& vx);

void deleteNamedSetTemps(Vexa& vx);
void deleteNamedSTRINGTemps(Vexa& vx);
void deleteNamedTemps(Vexa& vx);
