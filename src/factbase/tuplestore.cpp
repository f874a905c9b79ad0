// Tuple store: appending, growth announcements, relation registry, deletion with compaction.
#include "factbase/tuplestore.h"

#include <algorithm>
#include <optional>
#include <cstdint>

#include "factbase/core.h"
#include "factbase/limits.h"
#include "factbase/outofmemory.h"

TupleStore& storeOf(Core& vx) { return vx.db; }

void increaseDB(Core& vx) {
    TupleStore& db = vx.db;
    // Positions are 32-bit: past that the store cannot grow, as if memory had run out.
    if (db.DBMax > maxTuples) throw OutOfMemory("the tuple store", true);
    db.DBMax += DBMaxStep;
    if (!vx.opt.quiet) vx.out << "***Vexa increasing max tuples (DB size) to: " << db.DBMax << '\n';
}

void insertDB(Core& vx, int src, int rel, int trg) {
    checkInterrupt();
    TupleStore& db = vx.db;
    if (db.DBSize == db.DBMax) increaseDB(vx);
    growing("the tuple store", [&] {
        db.DBRel.push_back(rel);
        db.DBSrc.push_back(src);
        db.DBTrg.push_back(trg);
    });
    ++db.DBSize;
}

void reserveTupleRoom(TupleStore& db, size_t n) {
    db.DBRel.reserve(n);
    db.DBSrc.reserve(n);
    db.DBTrg.reserve(n);
}

int appendTuples(Core& vx, size_t n) {
    checkInterrupt();
    TupleStore& db = vx.db;
    const int first = db.DBSize + 1;
    // The announcements n insertDB calls would make: one each time the store is found full.
    while (static_cast<long long>(db.DBMax) < static_cast<long long>(db.DBSize) + static_cast<long long>(n))
        increaseDB(vx);
    const size_t size = static_cast<size_t>(db.DBSize) + 1 + n;
    growing("the tuple store", [&] {
        if (db.DBRel.capacity() < size) {
            // Geometric growth, as push_back would give.
            reserveTupleRoom(db, std::max(size, 2 * db.DBRel.capacity()));
        }
        db.DBRel.resizeForOverwrite(size);
        db.DBSrc.resizeForOverwrite(size);
        db.DBTrg.resizeForOverwrite(size);
    });
    db.DBSize += static_cast<int>(n);
    return first;
}

void emptyTuples(Core& vx) {
    undoWillClear(vx);
    TupleStore& db = vx.db;
    db.DBSize = 0;
    db.DBRel.assign(1, 0);
    db.DBSrc.assign(1, 0);
    db.DBTrg.assign(1, 0);
    dropRelIndex(db);
}

void cleardb(Core& vx) {
    emptyTuples(vx);
    TupleStore& db = vx.db;
    db.DBRel.shrink_to_fit();
    db.DBSrc.shrink_to_fit();
    db.DBTrg.shrink_to_fit();
    db.relNames.clear();
}

bool isRelNum(const Core& vx, int rel) { return vx.db.relNames.contains(rel); }

bool isRel(Core& vx, std::string_view name) { return isRelNum(vx, vx.names.nameNum(name)); }

void registerRelation(Core& vx, int rel) { listInsertUnique(vx, vx.db.relNames, rel); }

void shouldBeSet(Core& vx, std::string_view name) {
    if (!isSetVar(vx, name)) vx.out << "***Assuming '" << name << "' is a set\n";
}

void findRelationNames(Core& vx, int whereStart) {
    TupleStore& db = vx.db;
    const long long t0 = vx.clockMs();
    if (vx.opt.optimize) {
        // Registration in name-number order: collect the distinct relations, then sort
        // just those, instead of sweeping a mark per name.
        // A fact base has a handful of relations: they are looked up in the short list found
        // so far, and marks (an array as long as the name table) serve only past a few dozen.
        constexpr size_t fewRelations = 32;
        std::vector<int> found;
        std::optional<NameMarks> seen;
        int last = 0;  // tuples often come in runs of one relation
        for (int i = whereStart + 1; i <= db.DBSize; ++i) {
            const int r = db.DBRel[i];
            if (r == last) continue;
            last = r;
            if (!seen) {
                if (std::find(found.begin(), found.end(), r) != found.end()) continue;
                found.push_back(r);
                if (found.size() > fewRelations) {
                    seen.emplace(vx.marks);
                    for (int f : found) seen->set(f);
                }
            } else if (!seen->testAndSet(r)) {
                found.push_back(r);
            }
        }
        std::sort(found.begin(), found.end());
        for (int r : found) registerRelation(vx, r);
    } else {
        for (int i = whereStart + 1; i <= db.DBSize; ++i) registerRelation(vx, db.DBRel[i]);
    }
    putLabelledList(vx, vx.out, db.relNames, "Relations are", false);
    if (vx.opt.timing) vx.out << " Time to find relation names: " << vx.secondsSince(t0) << '\n';
}

void dropRelIndex(TupleStore& db) {
    db.relIndex.clear();
    db.indexedUpTo = 0;
}

void rewriteSource(Core& vx, int pos, int name) {
    undoTupleRewrite(vx, pos);
    vx.db.DBSrc[pos] = name;
}

void rewriteTarget(Core& vx, int pos, int name) {
    undoTupleRewrite(vx, pos);
    vx.db.DBTrg[pos] = name;
}

void rewriteRelation(Core& vx, int pos, int rel) {
    TupleStore& db = vx.db;
    undoTupleRewrite(vx, pos);
    db.DBRel[pos] = rel;
    // The index is rebuilt lazily; once dropped, later rewrites find nothing to drop.
    if (db.indexedUpTo >= pos) dropRelIndex(db);
}

void adoptColumns(Core& vx, Column&& rel, Column&& src, Column&& trg, int n) {
    TupleStore& db = vx.db;
    undoWillClear(vx);
    while (db.DBMax < n) increaseDB(vx);
    db.DBRel = std::move(rel);
    db.DBSrc = std::move(src);
    db.DBTrg = std::move(trg);
    db.DBSize = n;
    dropRelIndex(db);
}

static void extendIndex(TupleStore& db) {
    // Tuples come in runs of one relation (a load, an operation's result): one map lookup
    // and one append per run.
    int i = db.indexedUpTo + 1;
    while (i <= db.DBSize) {
        const int rel = db.DBRel[i];
        int j = i + 1;
        while (j <= db.DBSize && db.DBRel[j] == rel) ++j;
        Column& v = db.relIndex[rel];
        const size_t old = v.size();
        v.resizeForOverwrite(old + static_cast<size_t>(j - i));
        for (int p = i; p < j; ++p) v[old + static_cast<size_t>(p - i)] = p;
        i = j;
    }
    db.indexedUpTo = db.DBSize;
}

// The relation's positions as far as the index reaches now (1..indexedUpTo), without extending it.
static const Column& indexedPositions(const TupleStore& db, int rel) {
    static const Column none;
    auto it = db.relIndex.find(rel);
    return it == db.relIndex.end() ? none : it->second;
}

const Column& relPositions(Core& vx, int rel) {
    TupleStore& db = vx.db;
    if (db.indexedUpTo < db.DBSize) extendIndex(db);
    return indexedPositions(db, rel);
}

std::vector<int> relPositionsCopy(Core& vx, int rel) {
    const Column& pos = relPositions(vx, rel);
    return std::vector<int>(pos.begin(), pos.end());
}

int relCount(Core& vx, int rel) {
    TupleStore& db = vx.db;
    // A fresh result of this relation filling the unindexed end of the store (`# (R +)`, say)
    // is counted where it lies: indexing it would cost fresh memory for a list used once.
    if (db.indexedUpTo < db.DBSize && db.DBRel[db.indexedUpTo + 1] == rel) {
        int i = db.indexedUpTo + 1;
        while (i <= db.DBSize && db.DBRel[i] == rel) ++i;
        if (i > db.DBSize) return static_cast<int>(indexedPositions(db, rel).size()) + (db.DBSize - db.indexedUpTo);
    }
    return static_cast<int>(relPositions(vx, rel).size());
}

// Drops index entries at positions >= from, so they are re-read after a compaction.
static void truncateIndex(TupleStore& db, int from) {
    if (db.indexedUpTo < from) return;
    for (auto it = db.relIndex.begin(); it != db.relIndex.end();) {
        auto& v = it->second;
        v.resize(static_cast<size_t>(std::lower_bound(v.begin(), v.end(), from) - v.begin()));
        if (v.empty())
            it = db.relIndex.erase(it);
        else
            ++it;
    }
    db.indexedUpTo = from - 1;
}

TupleStore& compactionBegins(Core& vx, int from) {
    undoWillChange(vx, from);
    return vx.db;
}

void compactionEnds(Core& vx, int firstRemoved, int removed) {
    if (removed == 0) return;
    TupleStore& db = vx.db;
    // Positions below the first removed one never moved: the index stays valid up to there.
    truncateIndex(db, firstRemoved);
    truncateColumns(db, db.DBSize - removed);
}

void truncateColumns(TupleStore& db, int size) {
    db.DBSize = size;
    db.DBRel.resize(static_cast<size_t>(size) + 1);
    db.DBSrc.resize(static_cast<size_t>(size) + 1);
    db.DBTrg.resize(static_cast<size_t>(size) + 1);
}

int compactStore(Core& vx, int from, const std::vector<char>& dead) {
    return compactStoreWhere(vx, from, [&](int i) { return dead[static_cast<size_t>(i - from)] != 0; });
}

void deleteRelationTuples(Core& vx, int rel, int startScan) {
    TupleStore& db = vx.db;
    if (startScan < 1) startScan = 1;
    // The relation's first tuple from startScan on: from the index as far as it reaches, else
    // by a scan of the rest. Indexing the rest first would be wasted: the compaction below
    // drops the index from the first removed tuple on.
    const Column& indexed = indexedPositions(db, rel);
    const auto it = std::lower_bound(indexed.begin(), indexed.end(), startScan);
    int first = it == indexed.end() ? 0 : *it;
    for (int i = std::max(startScan, db.indexedUpTo + 1); !first && i <= db.DBSize; ++i)
        if (db.DBRel[i] == rel) first = i;
    if (!first) return;
    // Compact from the first tuple of the relation: earlier tuples never move.
    compactStoreWhere(vx, first, [&](int i) { return db.DBRel[i] == rel; });
}

void deleteRelation(Core& vx, std::string_view name) {
    const int rel = vx.names.nameNum(name);
    if (!isRelNum(vx, rel)) return;
    vx.db.relNames.erase(rel);
    deleteRelationTuples(vx, rel, 1);
}
