// Engine operations not built yet: no results, no output.
#include "engine/engine.h"

// Gives the engine's operations bodies that return at once and leave the store as it was. Relation
// builders append no tuples and do not register R0, and projections hand back a new empty set.
// Both merge flags are still written, so a caller never reads them uninitialised.
void relMerge(Vexa&, std::string_view, int, int, int, bool& l, bool& r) { l = r = false; }
void relIntersection(Vexa&, int, int, int) {}
void relDifference(Vexa&, int, int, int) {}
bool relComparison(Vexa&, std::string_view, int, int) { return false; }
void relComposition(Vexa&, int, int, int) {}
void transitiveClosure2(Vexa&, int, int) {}
void reflexiveTransitiveClosure(Vexa&, int, int) {}
SetPtr srcDotRel(Vexa&, const Set&, std::string_view) { return newEmptySet(); }
SetPtr relDotTrg(Vexa&, std::string_view, const Set&) { return newEmptySet(); }
// The set operations return the caller's own `left` by reference, with its members unchanged.
Set& setAdd(Vexa&, Set& left, const Set&) { return left; }
Set& setIntersect(Vexa&, Set& left, const Set&) { return left; }
Set& setSubtract(Vexa&, Set& left, const Set&) { return left; }
bool setComparison(Vexa&, std::string_view, const Set&, const Set&) { return false; }
// The result is false even for a set compared with itself.
bool equalSets(const Set&, const Set&) { return false; }
SetPtr subsetWithPrefix(Vexa&, std::string_view, const Set&) { return newEmptySet(); }
SetPtr subsetWithSuffix(Vexa&, std::string_view, const Set&) { return newEmptySet(); }
void assignRelSubtractID(Vexa&, std::string_view, std::string_view) {}
void addCrossProduct(Vexa&, const Set&, int, const Set&) {}
void putRel(Vexa&, std::string_view) {}
void putRelSample(Vexa&, std::string_view, int, int) {}
