// The questions architects ask of a relation: counts per source and rankings by number,
// strongly connected components, one shortest path, and names picked by a pattern. Relation
// results follow the store's result contract: appended under R0, R0 registered.
#pragma once
#include <string>
#include <string_view>

#include "factbase/variables.h"

struct Core;

// R0 := (source, number of distinct targets) for every source of R1, in order of the
// sources' first appearance; the numbers are plain decimal names ("3").
void countTargets(Core& vx, int R0, int R1);

// Reads a name's text as a number; false when it is none.
using NumberReader = bool (*)(std::string_view text, double& value);

// R0 := the n tuples of R1 whose targets read as the largest numbers, largest first, ties in
// store order; a tuple whose target is no number is left out, and a repeated tuple counts once.
void topByTarget(Core& vx, int R0, int R1, long long n, NumberReader readNumber);

// The names strongly connected components get: the prefix, then 1, 2, 3, ...
inline constexpr std::string_view componentPrefix = "scc#";

// R0 := (component, member) for every strongly connected component of R1 that holds a cycle
// (two or more members, or one with a tuple to itself). Components are named componentPrefix
// and a number, skipping every name the name table already holds, so a component's name is
// never a name of the fact base. Components stand in the order their first member appeared
// in R1, members in order of appearance. Linear time, no recursion.
void strongComponents(Core& vx, int R0, int R1);

// R0 := the tuples of one shortest path from `from` to `to` through R1, in path order; none
// when there is no path. From a name to itself: the shortest cycle through it. Among paths of
// the same length, the one found first when each name's targets are tried in store order.
void shortestPath(Core& vx, int R0, int R1, int from, int to);

// The members of s whose names the regular expression matches anywhere (POSIX extended
// syntax), in s's order.
enum class MatchOutcome { Done, BadPattern, Unavailable };
MatchOutcome subsetMatching(Core& vx, std::string_view pattern, const Set& s, SetPtr& result,
                            std::string& message);
