// Slices and set-driven deletions (delset, delsetset, delsetsetkeep, slice, wslice).
#include "factbase/core.h"
#include "analysis/analysis.h"
#include "analysis/relgraph.h"
#include "factbase/marks.h"
#include "factbase/progress.h"

namespace {

// The scan every deleting command shares: progress lines, the rule, the verbal summary.
template <class Rule>
void deleteTuplesWhere(Core& vx, Rule&& goes) {
    // Held by reference, so the summary below reads DBSize as it stands after the compaction.
    const TupleStore& db = vx.db;
    const int deleted = compactStoreWhere(vx, 1, [&](int i) {
        indentedProgress(vx, i, db.DBSrc[i], db.DBRel[i], db.DBTrg[i]);
        return goes(db.DBSrc[i], db.DBRel[i], db.DBTrg[i]);
    });
    if (vx.opt.verbal) vx.out << "Deleted " << deleted << " tuples. DBSize is " << db.DBSize << '\n';
}

void markAll(NameMarks& m, const Set& s) {
    for (int x : s) m.set(x);
}

}  // namespace

// One end in the set is enough: with s = {4}, both (4,7) and (7,4) go. An empty set deletes
// nothing.
void removeSetFromDB(Core& vx, const Set& s) {
    NameMarks in(vx.marks);
    markAll(in, s);
    deleteTuplesWhere(vx, [&](int src, int, int trg) { return in.test(src) || in.test(trg); });
}

// Direction matters: a tuple goes if it runs from s1 into s2, not the other way round, and tuples
// of keptRel stay even then.
void removeSetsFromDB(Core& vx, const Set& s1, const Set& s2, std::string_view keptRel) {
    const int kept = vx.names.nameNum(keptRel);
    NameMarks in1(vx.marks), in2(vx.marks);
    markAll(in1, s1);
    markAll(in2, s2);
    deleteTuplesWhere(vx, [&](int src, int rel, int trg) { return in1.test(src) && in2.test(trg) && rel != kept; });
}

// Keeps a tuple only if both its ends are in s, so an empty set deletes every tuple scanned.
void sliceSetFromDB(Core& vx, const Set& s) {
    NameMarks in(vx.marks);
    markAll(in, s);
    deleteTuplesWhere(vx, [&](int src, int, int trg) { return !in.test(src) || !in.test(trg); });
}

// Looser than sliceSetFromDB, as one end in s saves a tuple: with s = {4}, (4,7) stays here but
// goes there.
void wsliceSetFromDB(Core& vx, const Set& s) {
    NameMarks in(vx.marks);
    markAll(in, s);
    deleteTuplesWhere(vx, [&](int src, int, int trg) { return !in.test(src) && !in.test(trg); });
}

