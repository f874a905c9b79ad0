// Name rewriting: affixes on set elements, relation names and tuple ends; duplicate.
#include "engine/rewrite.h"

#include <cstdio>
#include <unordered_map>

#include "factbase/core.h"
#include "factbase/limits.h"
#include "factbase/progress.h"

namespace {

enum class Outcome { Changed, Unchanged, TooLong };

Outcome rewriteName(const Affix& v, std::string_view name, const std::string& q, std::string& result) {
    if (v.add) {
        if (name.size() + q.size() > static_cast<size_t>(maxNameLength)) return Outcome::TooLong;
        result = v.prefix ? q + std::string(name) : std::string(name) + q;
        return Outcome::Changed;
    }
    if (v.prefix ? !isPrefix(q, name) : !isSuffix(q, name)) return Outcome::Unchanged;
    result = v.prefix ? name.substr(q.size()) : name.substr(0, name.size() - q.size());
    return Outcome::Changed;
}

void tooLongMessage(Core& vx, const char* what, const std::string& q, std::string_view name) {
    vx.fail("***Cannot ", what, " '", q, " to '", name, "' because string too long");
}

// The progress line of a rewritten tuple: its position and its name numbers, not names.
void tupleProgress(Core& vx, int j) {
    if (!progressDue(vx, j)) return;
    const TupleStore& db = vx.db;
    char line[80];
    std::snprintf(line, sizeof line, "%5d %8d %14d %d", j, db.DBRel[j], db.DBSrc[j], db.DBTrg[j]);
    vx.out << line << '\n';
}

void rewriteElements(Core& vx, const Affix& v, const std::string& q, Set& s) {
    std::string fresh;
    for (int i = 0; i < s.size(); ++i) {
        const std::string name = vx.names.numNameStr(s[i]);
        indentedProgress(vx, i + 1, name);
        switch (rewriteName(v, name, q, fresh)) {
            case Outcome::Changed: s.setAt(i, vx.names.nameNum(fresh)); break;
            case Outcome::TooLong: tooLongMessage(vx, v.prefix ? "add prefix" : "add suffix", q, name); break;
            case Outcome::Unchanged: break;
        }
    }
}

// Sources or targets of the tuples of each listed relation. Only the relation's own
// tuples are visited (through the relation index), in store order.
void rewriteEnds(Core& vx, const Affix& v, const std::string& q, const Set& s) {
    const TupleStore& db = vx.db;
    const Column& column = v.part == RewritePart::Sources ? db.DBSrc : db.DBTrg;
    std::unordered_map<int, int> renamed;  // old name -> new name, 0 when too long
    std::string fresh;
    for (int i = 0; i < s.size(); ++i) {
        indentedProgress(vx, i + 1, vx.names.numName(s[i]));
        for (int j : relPositions(vx, s[i])) {
            const int old = column[j];
            auto it = renamed.find(old);
            if (it == renamed.end()) {
                int now = old;
                switch (rewriteName(v, vx.names.numName(old), q, fresh)) {
                    case Outcome::Changed: now = vx.names.nameNum(fresh); break;
                    case Outcome::TooLong: now = 0; break;
                    case Outcome::Unchanged: break;
                }
                it = renamed.emplace(old, now).first;
            }
            if (it->second == 0) {
                tooLongMessage(vx, "catenate", q, vx.names.numName(old));
            } else {
                if (v.part == RewritePart::Sources)
                    rewriteSource(vx, j, it->second);
                else
                    rewriteTarget(vx, j, it->second);
            }
            tupleProgress(vx, j);
        }
    }
}

// Relation names. Each rename moves every tuple of the old relation to the new one, in the
// order listed, so a later rename also moves tuples that an earlier one brought in.
void rewriteRelations(Core& vx, const Affix& v, const std::string& q, const Set& s) {
    TupleStore& db = vx.db;
    std::vector<std::pair<int, int>> renames;
    std::string fresh;
    for (int i = 0; i < s.size(); ++i) {
        const int old = s[i];
        const std::string name = vx.names.numNameStr(old);
        indentedProgress(vx, i + 1, name);
        const Outcome o = rewriteName(v, name, q, fresh);
        if (o == Outcome::TooLong) tooLongMessage(vx, "catenate", q, name);
        if (o != Outcome::Changed) continue;
        const int now = vx.names.nameNum(fresh);
        if (now == old) continue;
        if (vx.opt.progress) {
            // The progress lines report every 1000th tuple of the store, so walk all of it.
            for (int j = 1; j <= db.DBSize; ++j) {
                if (db.DBRel[j] == old) rewriteRelation(vx, j, now);
                tupleProgress(vx, j);
            }
        } else {
            renames.emplace_back(old, now);
        }
        registerRelation(vx, now);
        db.relNames.erase(old);
    }
    if (vx.opt.progress || renames.empty()) return;
    // Without progress lines all renames are applied at once: each tuple of a renamed
    // relation takes the name that the renames, in their order, lead it to.
    std::unordered_map<int, int> finalName;
    for (const auto& r : renames) finalName.emplace(r.first, r.first);
    for (auto& [start, end] : finalName)
        for (const auto& [from, to] : renames)
            if (end == from) end = to;
    std::vector<std::pair<std::vector<int>, int>> moves;
    for (const auto& [start, end] : finalName)
        if (start != end) moves.emplace_back(relPositionsCopy(vx, start), end);
    for (const auto& [positions, end] : moves)
        for (int j : positions) rewriteRelation(vx, j, end);
}

}  // namespace

void rewriteNames(Core& vx, const Affix& how, const std::string& q, Set& s) {
    switch (how.part) {
        case RewritePart::Elements: rewriteElements(vx, how, q, s); break;
        case RewritePart::Relations: rewriteRelations(vx, how, q, s); break;
        case RewritePart::Sources:
        case RewritePart::Targets: rewriteEnds(vx, how, q, s); break;
    }
}

SetPtr duplicateEntities(Core& vx, const Set& x) {
    SetPtr result = newEmptySet();
    TupleStore& db = vx.db;

    // Positions of the tuples that touch each element, kept up to date as copies are
    // appended, so each element costs its own tuples instead of a pass over the store.
    std::unordered_map<int, std::vector<int>> touching;
    for (int e : x) touching.try_emplace(e);
    auto note = [&](int j) {
        const int s = db.DBSrc[j], t = db.DBTrg[j];
        if (auto it = touching.find(s); it != touching.end()) it->second.push_back(j);
        if (t != s)
            if (auto it = touching.find(t); it != touching.end()) it->second.push_back(j);
    };
    for (int j = 1; j <= db.DBSize; ++j) note(j);

    for (int e : x) {
        const std::string name = vx.names.numNameStr(e);
        if (name.size() + 4 > static_cast<size_t>(maxNameLength)) {
            vx.fail("***Cannot duplicate '", name, "' because string too long");
            continue;
        }
        const int dup = vx.names.nameNum(name + ".dup");
        setInsert(vx, dup, *result);
        const int scanEnd = db.DBSize;
        const std::vector<int>& mine = touching[e];
        for (size_t k = 0; k < mine.size() && mine[k] <= scanEnd; ++k) {
            const int j = mine[k];
            const int src = db.DBSrc[j], rel = db.DBRel[j], trg = db.DBTrg[j];
            insertDB(vx, src == e ? dup : src, rel, trg == e ? dup : trg);
            note(db.DBSize);
        }
    }
    return result;
}
