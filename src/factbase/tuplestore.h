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
// Cuts the store to its first `size` tuples (the columns' entries, not their capacity); the
// relation index is the caller's to mend.
void truncateColumns(TupleStore& db, int size);
// Number of tuples of the relation.
int relCount(Vexa& vx, int rel);
// Remove the positions marked in `dead` (indexed by position, from `from` on) and
// compact the store, keeping order. Returns the number removed.
int compactStore(Vexa& vx, int from, const std::vector<char>& dead);

// The two ends of a compaction (compactStoreWhere): the first saves positions from `from` on
// for an interrupt's undo; the second cuts the store and its index after `removed` deletions.
TupleStore& compactionBegins(Vexa& vx, int from);
void compactionEnds(Vexa& vx, int firstRemoved, int removed);

// One pass over positions from..DBSize: `dies(i)` decides on tuple i (and may rewrite its
// source and target first, not its relation); survivors move down in order. Returns the
// number removed.
template <class Dies>
int compactStoreWhere(Vexa& vx, int from, Dies&& dies) {
    TupleStore& db = compactionBegins(vx, from);
    const int n = db.DBSize;
    int d = 0, firstRemoved = 0;
    for (int i = from; i <= n; ++i) {
        if (dies(i)) {
            if (d++ == 0) firstRemoved = i;
        } else if (d) {
            db.DBRel[i - d] = db.DBRel[i];
            db.DBSrc[i - d] = db.DBSrc[i];
            db.DBTrg[i - d] = db.DBTrg[i];
        }
    }
    compactionEnds(vx, firstRemoved, d);
    return d;
}
// Call after writing DBRel in place (renaming relations): the index is rebuilt lazily.
void invalidateRelIndex(Vexa& vx);
