// Undo log: saving the originals a command is about to change, and putting them back.
#include "factbase/undolog.h"

#include <algorithm>

#include "factbase/core.h"

namespace {
std::vector<SetVar> copySetVars(const std::vector<SetVar>& from) {
    std::vector<SetVar> to;
    to.reserve(from.size());
    for (const SetVar& v : from) to.push_back(SetVar{v.setName, v.p ? sameSet(*v.p) : nullptr});
    return to;
}
}  // namespace

void undoBegin(Core& vx) {
    UndoLog& j = vx.undo;
    j = UndoLog{};
    j.armed = true;
    j.startSize = vx.db.DBSize;
    j.relNames = vx.db.relNames;
    j.setVars = copySetVars(vx.vars.setVars.entries());
    j.stringVars = vx.vars.STRINGVars.entries();
}

void undoCommit(Core& vx) { vx.undo = UndoLog{}; }

void undoWillChange(Core& vx, int from) {
    UndoLog& j = vx.undo;
    if (!j.armed || j.whole) return;
    if (from < 1) from = 1;
    // Positions below `hi + 1` still hold the command's original tuples.
    const int hi = j.savedFrom ? j.savedFrom - 1 : j.startSize;
    if (from > hi) return;
    const TupleStore& db = vx.db;
    for (int i = hi; i >= from; --i) {
        j.rel.push_back(db.DBRel[i]);
        j.src.push_back(db.DBSrc[i]);
        j.trg.push_back(db.DBTrg[i]);
    }
    j.savedFrom = from;
}

void undoTupleRewrite(Core& vx, int pos) {
    UndoLog& j = vx.undo;
    if (!j.armed || j.whole) return;
    // Tuples past this point are saved already, or were appended by the command itself.
    const int hi = j.savedFrom ? j.savedFrom - 1 : j.startSize;
    if (pos > hi) return;
    const TupleStore& db = vx.db;
    j.rewritten.push_back({pos, db.DBRel[pos], db.DBSrc[pos], db.DBTrg[pos]});
}

void undoWillClear(Core& vx) {
    UndoLog& j = vx.undo;
    if (!j.armed || j.whole) return;
    TupleStore& db = vx.db;
    // The originals are positions 1..hi of the columns plus the saved tail (reversed).
    const int hi = j.savedFrom ? j.savedFrom - 1 : j.startSize;
    Column rel = std::move(db.DBRel), src = std::move(db.DBSrc), trg = std::move(db.DBTrg);
    rel.resize(static_cast<size_t>(hi) + 1);
    src.resize(static_cast<size_t>(hi) + 1);
    trg.resize(static_cast<size_t>(hi) + 1);
    rel.append(j.rel.rbegin(), j.rel.rend());
    src.append(j.src.rbegin(), j.src.rend());
    trg.append(j.trg.rbegin(), j.trg.rend());
    j.rel = std::move(rel);
    j.src = std::move(src);
    j.trg = std::move(trg);
    j.whole = true;
    j.savedFrom = 1;
    // The store's own columns were moved from; give them back their unused entry 0.
    db.DBRel.assign(1, 0);
    db.DBSrc.assign(1, 0);
    db.DBTrg.assign(1, 0);
}

void undoWillReplaceNames(Core& vx) {
    UndoLog& j = vx.undo;
    if (!j.armed || j.names) return;
    j.names = std::make_unique<NameTable>(std::move(vx.names));
    vx.names = NameTable();
    vx.names.adoptCapacity(*j.names);
    vx.names.out = &vx.out;
    vx.names.quiet = &vx.opt.quiet;
}

void undoRollback(Core& vx) {
    UndoLog& j = vx.undo;
    TupleStore& db = vx.db;
    if (j.whole) {
        db.DBRel = std::move(j.rel);
        db.DBSrc = std::move(j.src);
        db.DBTrg = std::move(j.trg);
        db.DBSize = j.startSize;
    } else if (j.savedFrom) {
        truncateColumns(db, j.savedFrom - 1);
        db.DBRel.append(j.rel.rbegin(), j.rel.rend());
        db.DBSrc.append(j.src.rbegin(), j.src.rend());
        db.DBTrg.append(j.trg.rbegin(), j.trg.rend());
        db.DBSize = j.startSize;
    } else {
        truncateColumns(db, std::min(j.startSize, db.DBSize));
    }
    // Positions recorded here never moved; a saved tail may hold their rewritten values.
    for (auto it = j.rewritten.rbegin(); it != j.rewritten.rend(); ++it) {
        const auto& [pos, rel, src, trg] = *it;
        db.DBRel[pos] = rel;
        db.DBSrc[pos] = src;
        db.DBTrg[pos] = trg;
    }
    db.relNames = std::move(j.relNames);
    dropRelIndex(db);
    if (j.names) {
        vx.names = std::move(*j.names);
        vx.names.out = &vx.out;
        vx.names.quiet = &vx.opt.quiet;
    }
    vx.vars.setVars.assign(std::move(j.setVars));
    vx.vars.STRINGVars.assign(std::move(j.stringVars));
    vx.undo = UndoLog{};
}
