// Ctrl-C handling: the SIGINT flag, and the journal that undoes an interrupted command.
#include "interpreter/interrupt.h"

#include <algorithm>
#include <ios>

#include "factbase/tuplestore.h"
#include "interpreter/vexa.h"

volatile std::sig_atomic_t interruptState = 0;

namespace {
extern "C" void onSigint(int) { interruptState = interruptState | interruptPressed; }


std::vector<SetVar> copySetVars(const std::vector<SetVar>& from) {
    std::vector<SetVar> to;
    to.reserve(from.size());
    for (const SetVar& v : from) to.push_back(SetVar{v.setName, v.p ? sameSet(*v.p) : nullptr});
    return to;
}
}  // namespace

void throwInterrupted() {
    interruptState = interruptArmed;  // consumed: unwinding must not throw again
    throw Interrupted{};
}

void installInterruptHandler() {
    struct sigaction sa {};
    sa.sa_handler = onSigint;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns, so the prompt sees Ctrl-C
    sigaction(SIGINT, &sa, nullptr);
}

bool takeInterruptAtPrompt() {
    const bool pressed = (interruptState & interruptPressed) != 0;
    interruptState = 0;
    return pressed;
}

void journalBegin(Vexa& vx) {
    CommandJournal& j = vx.journal;
    j.armed = true;
    j.startSize = vx.db.DBSize;
    j.savedFrom = 0;
    j.whole = false;
    j.relNames = vx.db.relNames;
    j.setVars = copySetVars(vx.vars.setVars.entries());
    j.stringVars = vx.vars.STRINGVars.entries();
    interruptState = interruptArmed;
}

void journalCommit(Vexa& vx) {
    interruptState = 0;
    vx.journal = CommandJournal{};
}

void journalWillChange(Vexa& vx, int from) {
    CommandJournal& j = vx.journal;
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

void journalTupleRewrite(Vexa& vx, int pos) {
    CommandJournal& j = vx.journal;
    if (!j.armed || j.whole) return;
    // Tuples past this point are saved already, or were appended by the command itself.
    const int hi = j.savedFrom ? j.savedFrom - 1 : j.startSize;
    if (pos > hi) return;
    const TupleStore& db = vx.db;
    j.rewritten.push_back({pos, db.DBRel[pos], db.DBSrc[pos], db.DBTrg[pos]});
}

void journalWillClear(Vexa& vx) {
    CommandJournal& j = vx.journal;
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

void journalWillReplaceNames(Vexa& vx) {
    CommandJournal& j = vx.journal;
    if (!j.armed || j.names) return;
    j.names = std::make_unique<NameTable>(std::move(vx.names));
    vx.names = NameTable();
    vx.names.adoptCapacity(*j.names);
    vx.names.out = &vx.out;
}

void journalRollback(Vexa& vx) {
    CommandJournal& j = vx.journal;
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
    invalidateRelIndex(vx);
    if (j.names) {
        vx.names = std::move(*j.names);
        vx.names.out = &vx.out;
    }
    vx.vars.setVars.assign(std::move(j.setVars));
    vx.vars.STRINGVars.assign(std::move(j.stringVars));

    // The interpreter's own bookkeeping of the unwound command.
    vx.forStmtDepth = 0;
    vx.commandStart = nullptr;
    vx.helpToFile = false;
    vx.files.lastFileName = "$$$$";
    for (ScriptRecord& rec : vx.scripts.fileRecord)
        if (rec.status == 1) rec.status = 2;
    vx.out.flags(std::ios_base::dec | std::ios_base::skipws);
    vx.out.precision(6);
    vx.out.fill(' ');
    vx.out.width(0);
    vx.journal = CommandJournal{};
    interruptState = 0;
    vx.out << "\n***Interrupted\n";
    vx.out.flush();
}
