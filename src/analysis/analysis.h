// Architecture analysis: slices and covers, containment trees and dominance, clustering and repair.
#pragma once
#include <string>
#include <string_view>

#include "factbase/variables.h"

struct Core;

// Deleting scans over the whole store, compacting in place and keeping order.
void removeSetFromDB(Core& vx, const Set& s);
void removeSetsFromDB(Core& vx, const Set& s1, const Set& s2, std::string_view keptRel);
void sliceSetFromDB(Core& vx, const Set& s);
void wsliceSetFromDB(Core& vx, const Set& s);

// Entities reachable from `covering` through the relation and used only from inside the result.
// Prints the "Make covered set for" banner, unless `option quiet`.
SetPtr coveredSet(Core& vx, const Set& covering, std::string_view relName);

// Keeps only the first tuple of the relation for every target, printing a line per deletion
// (none under `option quiet`).
void relTree(Core& vx, std::string_view rel);
// Appends the "dominate" relation of the graph reachable from "artificial_node_n0".
void domination(Core& vx, std::string_view rel);
// Hangs every object below the smallest cluster of tmpRel that holds it, clusters below
// larger ones, the largest below the root; then deletes tmpRel.
void makeTree(Core& vx, const Set& objs, int rel, int tmpRel, std::string_view rootName);

// cluster: every object of x not yet clustered leads a cluster "<name>.ss" of what it
// covers through R (tuples of Ytmp), then the clusters become a tree under rootName in Y.
void cluster(Core& vx, const Set& x, int R, int Y, int Ytmp, const std::string& rootName);
// adopt: the parent subsystem chosen for orphan o, given the candidate set S, the prefixes P
// and the relation that votes.
int adoptParent(Core& vx, int o, const Set& S, const Set& P, std::string_view relName);

// Elements of s used through "useproc" or "usevar" from outside s.
int interface_count(Core& vx, const Set& s);
// Whether taking `file` out of subsystem `ss` would not shrink its interface.
bool interface_grows(Core& vx, std::string_view ss, std::string_view file);

// Rewrites the caret-marked names of call, fetch, store, filedcl and filedef tuples.
void fixfix(Core& vx);
