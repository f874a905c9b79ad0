// The closure algorithm behind R+ and R*, open to the tests: the room the store has left is a
// parameter, so that a result too big for the store can be tried on a small one.
#pragma once
#include <vector>

struct Core;
struct TupleStore;

namespace engine {

// The tuples the store can still take: its capacity grows up to the first step past
// maxTuples (increaseDB refuses the next one).
long long storeRoom(const TupleStore& db);

// R0 := R1+ appended to the store, in the order of discovery of the pass-by-pass evaluation;
// with `dropReflexive` the pairs (x, x) are not written (R* appends its own), while every
// announcement stays as if they were. A result of more than `room` tuples is only counted,
// its passes announced until the store refuses to grow, and then refused (OutOfMemory).
// Returns the size of R1+.
long long closure(Core& vx, int R0, int R1, bool dropReflexive, long long room);

// The names of the store's first `upTo` tuples (sources and targets), ascending: the entities
// whose identity R* adds.
std::vector<int> storeEntities(Core& vx, int upTo);

}  // namespace engine
