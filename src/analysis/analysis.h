// Architecture analysis: slices and covers, containment trees and dominance, clustering and repair.
#pragma once
#include <string_view>

#include "language/variables.h"

struct Vexa;

// Deleting scans over the whole store, compacting in place and keeping order.
void removeSetFromDB(Vexa& vx, const Set& s);
void removeSetsFromDB(Vexa& vx, const Set& s1, const Set& s2, std::string_view keptRel);
void sliceSetFromDB(Vexa& vx, const Set& s);
void wsliceSetFromDB(Vexa& vx, const Set& s);

// Entities reachable from `covering` through the relation and used only from inside the result.
// Prints the "Make covered set for" banner.
SetPtr coveredSet(Vexa& vx, const Set& covering, std::string_view relName);

// Keeps only the first tuple of the relation for every target, printing a line per deletion.
void relTree(Vexa& vx, std::string_view rel);
// Appends the "dominate" relation of the graph reachable from "artificial_node_n0".
void domination(Vexa& vx, std::string_view rel);
// Hangs every object below the smallest cluster of tmpRel that holds it, clusters below
// larger ones, the largest below the root; then deletes tmpRel.
void makeTree(Vexa& vx, const Set& objs, int rel, int tmpRel, std::string_view rootName);

// Elements of s used through "useproc" or "usevar" from outside s.
int interface_count(Vexa& vx, const Set& s);
// Whether taking `file` out of subsystem `ss` would not shrink its interface.
bool interface_grows(Vexa& vx, std::string_view ss, std::string_view file);

// Rewrites the caret-marked names of call, fetch, store, filedcl and filedef tuples.
void fixfix(Vexa& vx);
