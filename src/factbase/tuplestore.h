// Tuple store: the fact base as one sequence of (relation, source, target) triples,
// plus the registry of relation names.
#pragma once
#include <unordered_map>
#include <vector>

#include "engine/namelist.h"
#include "factbase/bigvector.h"

struct Vexa;

struct TupleStore {
    // Columns, positions 1..DBSize; entry 0 is unused so positions read as in the listings.
    Column DBRel{0}, DBSrc{0}, DBTrg{0};
    int DBSize = 0;
    int DBMax = 200000;  // announced capacity; storage itself grows geometrically
    NameList relNames;   // registered relations, registration order

    // Per-relation positions (ascending), covering positions 1..indexedUpTo.
    // Extended lazily; see relPositions().
    std::unordered_map<int, Column> relIndex;
    int indexedUpTo = 0;
};

void insertDB(Vexa& vx, int src, int rel, int trg);
inline void insertDBWithFile(Vexa& vx, int /*fileNo*/, int src, int rel, int trg) {
    insertDB(vx, src, rel, trg);
}
void increaseDB(Vexa& vx);
// Appends n tuples at once (for big results) and returns the position of the first; the
// caller writes DBRel, DBSrc and DBTrg at positions first .. first + n - 1. Announces the
// capacity growth as n insertDB calls would.
int appendTuples(Vexa& vx, size_t n);
void cleardb(Vexa& vx);
// Empties the tuples but keeps the registered relation names (a replacing load).
void emptyTuples(Vexa& vx);
void findRelationNames(Vexa& vx, int whereStart);
bool isRel(Vexa& vx, std::string_view name);  // interns the name
bool isRelNum(const Vexa& vx, int rel);
void registerRelation(Vexa& vx, int rel);     // insertIntoListUnique on relNames
void shouldBeSet(Vexa& vx, std::string_view name);
void deleteRelationTuples(Vexa& vx, int rel, int startScan);
void deleteRelation(Vexa& vx, std::string_view name);

// Positions of the relation's tuples in store order, costing the relation's size
// (plus any tuples appended since the last call), not the store's.
const Column& relPositions(Vexa& vx, int rel);
// The same positions as a list of one's own (for callers that append while they read).
std::vector<int> relPositionsCopy(Vexa& vx, int rel);
// Number of tuples of the relation.
int relCount(Vexa& vx, int rel);
// Remove the positions marked in `dead` (indexed by position, from `from` on) and
// compact the store, keeping order. Returns the number removed.
int compactStore(Vexa& vx, int from, const std::vector<char>& dead);
// Call after writing DBRel in place (renaming relations): the index is rebuilt lazily.
void invalidateRelIndex(Vexa& vx);
