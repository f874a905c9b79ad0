// Slices and set-driven deletions (delset, delsetset, delsetsetkeep, slice, wslice) and addset.
#include <cstdio>

#include "analysis/analysis.h"
#include "analysis/relgraph.h"
#include "factbase/marks.h"
#include "interpreter/commands.h"
#include "language/values.h"

namespace {

// The scan every deleting command shares: progress lines, the rule, the verbal summary.
template <class Rule>
void deleteTuplesWhere(Vexa& vx, Rule&& goes) {
    const TupleStore& db = vx.db;
    const int deleted = compactStoreWhere(vx, 1, [&](int i) {
        if (vx.opt.progress && i % 1000 == 0) {
            char num[16];
            std::snprintf(num, sizeof num, "%4d", i);
            vx.out << INDENT << num << ' ' << db.DBSrc[i] << ' ' << db.DBRel[i] << ' ' << db.DBTrg[i] << '\n';
        }
        return goes(db.DBSrc[i], db.DBRel[i], db.DBTrg[i]);
    });
    if (vx.opt.verbal) vx.out << "Deleted " << deleted << " tuples. DBSize is " << db.DBSize << '\n';
}

void markAll(NameMarks& m, const Set& s) {
    for (int x : s) m.set(x);
}

}  // namespace

void removeSetFromDB(Vexa& vx, const Set& s) {
    NameMarks in(vx.marks);
    markAll(in, s);
    deleteTuplesWhere(vx, [&](int src, int, int trg) { return in.test(src) || in.test(trg); });
}

void removeSetsFromDB(Vexa& vx, const Set& s1, const Set& s2, std::string_view keptRel) {
    const int kept = vx.names.nameNum(keptRel);
    NameMarks in1(vx.marks), in2(vx.marks);
    markAll(in1, s1);
    markAll(in2, s2);
    deleteTuplesWhere(vx, [&](int src, int rel, int trg) { return in1.test(src) && in2.test(trg) && rel != kept; });
}

void sliceSetFromDB(Vexa& vx, const Set& s) {
    NameMarks in(vx.marks);
    markAll(in, s);
    deleteTuplesWhere(vx, [&](int src, int, int trg) { return !in.test(src) || !in.test(trg); });
}

void wsliceSetFromDB(Vexa& vx, const Set& s) {
    NameMarks in(vx.marks);
    markAll(in, s);
    deleteTuplesWhere(vx, [&](int src, int, int trg) { return !in.test(src) && !in.test(trg); });
}

// addset A B K: B := B + A when K is not empty.
static void addset(Vexa& vx, const Words& w) {
    SetRef a = evalSet(vx, w[1]);
    SetRef k = evalSet(vx, w[3]);
    SetPtr b = evalSetAsTemp(vx, w[2]);
    if (!k->empty())
        for (int x : *a) setInsert(vx, x, *b);
    assignSetVar(vx, w[2], std::move(b));
}

bool cmdSlice(Vexa& vx, LoopCtx& c) {
    const Words& w = c.words;
    const std::string& cmd = w[0];
    if (cmd == "addset") {
        addset(vx, w);
        return true;
    }
    SetRef s = evalSet(vx, w[1]);
    if (cmd == "delset") {
        removeSetFromDB(vx, *s);
    } else if (cmd == "slice") {
        sliceSetFromDB(vx, *s);
    } else if (cmd == "wslice") {
        wsliceSetFromDB(vx, *s);
    } else {
        SetRef t = evalSet(vx, w[2]);
        // delsetset keeps no relation: the empty name is no relation's name.
        removeSetsFromDB(vx, *s, *t, cmd == "delsetsetkeep" ? std::string_view(w[3]) : std::string_view());
    }
    return true;
}
