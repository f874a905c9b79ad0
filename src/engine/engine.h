// Relational engine: merge and comparison, composition, transitive closure, projection,
// set algebra and relation printing. Relation results follow the store's result contract:
// appended under the target R0, R0 registered, earlier tuples untouched.
#pragma once
#include <string_view>

#include "factbase/variables.h"

struct Core;

// Merging (intersection, difference, the six comparisons).
void relMerge(Core& vx, std::string_view op, int R0, int R1, int R2, bool& excessOnLeft,
              bool& excessOnRight);
void relIntersection(Core& vx, int R0, int R1, int R2);
void relDifference(Core& vx, int R0, int R1, int R2);
bool relComparison(Core& vx, std::string_view op, int R1, int R2);

// Composition R0 = R1 o R2, duplicates among the appended tuples removed.
void relComposition(Core& vx, int R0, int R1, int R2);

// Closures, results in order of discovery, without duplicates.
void transitiveClosure2(Core& vx, int R0, int R1);
void reflexiveTransitiveClosure(Core& vx, int R0, int R1);

// Projection and set algebra. The set* operations change `left` into the result.
SetPtr srcDotRel(Core& vx, const Set& s, std::string_view rel);
SetPtr relDotTrg(Core& vx, std::string_view rel, const Set& s);
Set& setAdd(Core& vx, Set& left, const Set& right);
Set& setIntersect(Core& vx, Set& left, const Set& right);
Set& setSubtract(Core& vx, Set& left, const Set& right);
bool setComparison(Core& vx, std::string_view op, const Set& left, const Set& right);
bool equalSets(const Set& left, const Set& right);
SetPtr subsetWithPrefix(Core& vx, std::string_view prefix, const Set& s);
SetPtr subsetWithSuffix(Core& vx, std::string_view suffix, const Set& s);
void assignRelSubtractID(Core& vx, std::string_view R0, std::string_view R1);
void addCrossProduct(Core& vx, const Set& left, int relName, const Set& right);

// Printing a relation, whole or as a sample.
void putRel(Core& vx, std::string_view rel);
void putRelSample(Core& vx, std::string_view rel, int startPos, int sampleSize);
