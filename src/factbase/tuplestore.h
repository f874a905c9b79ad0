// Tuple store: the fact base as one sequence of (relation, source, target) triples,
// plus the registry of relation names.
#pragma once
#include <unordered_map>
#include <vector>

#include "factbase/bigvector.h"
#include "factbase/interrupt.h"
#include "factbase/limits.h"
#include "factbase/namelist.h"

struct Core;

struct TupleStore {
    // Columns, positions 1..DBSize; entry 0 is unused so positions read as in the listings.
    Column DBRel{0}, DBSrc{0}, DBTrg{0};
    int DBSize = 0;
    int DBMax = initialDBMax;  // announced capacity; storage itself grows geometrically
    NameList relNames;   // registered relations, registration order

    // Per-relation positions (ascending), covering positions 1..indexedUpTo.
    // Extended lazily; see relPositions().
    std::unordered_map<int, Column> relIndex;
    int indexedUpTo = 0;
};

// The store changes only through the functions below: each records what an interrupted
// command must undo and keeps the relation index true, so callers never do either by hand.

// The store of a core context (for the templates here, which see Core incomplete).
TupleStore& storeOf(Core& vx);

void insertDB(Core& vx, int src, int rel, int trg);
void increaseDB(Core& vx);
// Makes room for n tuples at the end (announcing the capacity growth as n insertDB calls
// would) and returns the position of the first; appendPairs fills them.
int appendTuples(Core& vx, size_t n);
// Room in the three columns for n tuples (capacity only: no tuple, no announcement).
void reserveTupleRoom(TupleStore& db, size_t n);
// Appends n tuples of one relation at once: pairAt(i), i = 0 .. n-1, gives the i-th
// (source, target) pair. For big results: one growth of the columns, no per-tuple checks.
template <class PairAt>
void appendPairs(Core& vx, int rel, size_t n, PairAt&& pairAt);
// In-place rewrites of one tuple's source, target or relation.
void rewriteSource(Core& vx, int pos, int name);
void rewriteTarget(Core& vx, int pos, int name);
void rewriteRelation(Core& vx, int pos, int rel);
// Replaces the (emptied) store by whole columns read elsewhere (a dump): n tuples at
// positions 1..n, entry 0 unused.
void adoptColumns(Core& vx, Column&& rel, Column&& src, Column&& trg, int n);
void cleardb(Core& vx);
// Empties the tuples but keeps the registered relation names (a replacing load).
void emptyTuples(Core& vx);
void findRelationNames(Core& vx, int whereStart);
bool isRel(Core& vx, std::string_view name);  // interns the name
bool isRelNum(const Core& vx, int rel);
void registerRelation(Core& vx, int rel);     // insertIntoListUnique on relNames
void shouldBeSet(Core& vx, std::string_view name);
void deleteRelationTuples(Core& vx, int rel, int startScan);
void deleteRelation(Core& vx, std::string_view name);

// Positions of the relation's tuples in store order, costing the relation's size
// (plus any tuples appended since the last call), not the store's.
const Column& relPositions(Core& vx, int rel);
// The same positions as a list of one's own (for callers that append while they read).
std::vector<int> relPositionsCopy(Core& vx, int rel);
// Cuts the store to its first `size` tuples (the columns' entries, not their capacity); the
// relation index is the caller's to mend (compaction and the undo log do).
void truncateColumns(TupleStore& db, int size);
// Number of tuples of the relation.
int relCount(Core& vx, int rel);
// Remove the positions marked in `dead` (indexed by position, from `from` on) and
// compact the store, keeping order. Returns the number removed.
int compactStore(Core& vx, int from, const std::vector<char>& dead);

// The two ends of a compaction (compactStoreWhere): the first saves positions from `from` on
// for an interrupt's undo; the second cuts the store and its index after `removed` deletions.
TupleStore& compactionBegins(Core& vx, int from);
void compactionEnds(Core& vx, int firstRemoved, int removed);

// One pass over positions from..DBSize: `dies(i)` decides on tuple i; survivors move down in
// order. Returns the number removed.
template <class Dies>
int compactStoreWhere(Core& vx, int from, Dies&& dies) {
    TupleStore& db = compactionBegins(vx, from);
    const int n = db.DBSize;
    int d = 0, firstRemoved = 0;
    for (int i = from; i <= n; ++i) {
        // A stop half-way is safe: the command is undone from what compactionBegins saved, or
        // the run ends.
        if ((i & 0xFFFF) == 0) checkInterrupt();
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

// The same pass, where `rewrite(rel, int& src, int& trg)` may first change the tuple's source
// and target (the originals are saved for undo before the pass) and tells whether it dies.
template <class Rewrite>
int compactStoreRewriting(Core& vx, int from, Rewrite&& rewrite) {
    TupleStore& db = storeOf(vx);
    return compactStoreWhere(vx, from, [&](int i) { return rewrite(db.DBRel[i], db.DBSrc[i], db.DBTrg[i]); });
}
// Forgets the relation index; it is rebuilt lazily from the columns.
void dropRelIndex(TupleStore& db);

template <class PairAt>
void appendPairs(Core& vx, int rel, size_t n, PairAt&& pairAt) {
    const size_t at = static_cast<size_t>(appendTuples(vx, n));
    TupleStore& db = storeOf(vx);
    for (size_t i = 0; i < n; ++i) {
        const auto [src, trg] = pairAt(i);
        db.DBRel[at + i] = rel;
        db.DBSrc[at + i] = src;
        db.DBTrg[at + i] = trg;
    }
}
