// Projections of a set through a relation (s . R and R . s), and the two operations that
// build relations from other values: R - ID and the cross product s1 X s2.
#include <algorithm>

#include "engine/enginecore.h"
#include "engine/engine.h"
#include "factbase/core.h"
#include "factbase/limits.h"
#include "factbase/memoryguard.h"
#include "factbase/progress.h"

namespace {

// What a tuple of a result costs at its peak: its three columns, and the copy an assignment makes
// of the temporary before the temporary is deleted.
constexpr unsigned long long bytesPerResultTuple = 28;
// Smaller products are not worth reading the kernel's figures for.
constexpr long long crossProductCheckFrom = 1 << 20;

// Names reached from the members of s through the relation, `from` -> `to` columns.
SetPtr project(Core& vx, const Set& s, std::string_view rel, bool forward) {
    const int R = vx.names.nameNum(rel);
    SetPtr result = newEmptySet();
    if (!isRelNum(vx, R)) {
        vx.fail("***Sorry, '", rel, "' is not a relation");
        return result;
    }
    if (s.empty()) return result;
    const Column& from = forward ? vx.db.DBSrc : vx.db.DBTrg;
    const Column& to = forward ? vx.db.DBTrg : vx.db.DBSrc;
    const Column& pos = relPositions(vx, R);
    if (vx.opt.optimize) {
        // Members by a hash set of their own; the names found are marked once each and come
        // out in name-number order.
        engine::NameSet members(static_cast<size_t>(s.size()));
        for (int x : s) members.insert(x);
        NameMarks found(vx.marks);
        std::vector<int> names;
        for (int p : pos)
            if (members.contains(from[p]) && !found.testAndSet(to[p])) names.push_back(to[p]);
        sortAndCapNames(vx, names, found, "Vexa set overflow. Increase 'shortListMax'");
        result->assign(std::move(names));
    } else {
        // Member by member in the set's order, each member's tuples in store order:
        // one pass groups the tuples of the members instead of one pass per member.
        engine::NameIntMap slot(static_cast<size_t>(s.size()));
        for (int x : s)
            if (slot.get(x) < 0) slot.put(x, static_cast<int>(slot.size()));
        std::vector<std::vector<int>> reached(slot.size());
        for (int p : pos) {
            const int k = slot.get(from[p]);
            if (k >= 0) reached[static_cast<size_t>(k)].push_back(to[p]);
        }
        for (int x : s)
            for (int t : reached[static_cast<size_t>(slot.get(x))]) listInsertUnique(vx, *result, t);
    }
    return result;
}

}  // namespace

SetPtr srcDotRel(Core& vx, const Set& s, std::string_view rel) { return project(vx, s, rel, true); }

SetPtr relDotTrg(Core& vx, std::string_view rel, const Set& s) { return project(vx, s, rel, false); }

void assignRelSubtractID(Core& vx, std::string_view R0, std::string_view R1) {
    const int r0 = vx.names.nameNum(R0);
    const int r1 = vx.names.nameNum(R1);
    const std::vector<int> pos = relPositionsCopy(vx, r1);  // a copy: R0 may be R1
    long long count = 0;
    for (int p : pos) {
        const int src = vx.db.DBSrc[p], trg = vx.db.DBTrg[p];
        if (src == trg) continue;
        insertDB(vx, src, r0, trg);
        ++count;
        indentedProgress(vx, count, vx.names.numName(trg), vx.names.numName(src));
    }
    if (vx.opt.verbal)
        vx.out << "Added " << count << " tuples for " << R0 << ". DBSize is " << vx.db.DBSize << '\n';
    registerRelation(vx, r0);
}

void addCrossProduct(Core& vx, const Set& left, int relName, const Set& right) {
    const long long product = static_cast<long long>(left.size()) * right.size();
    if (vx.db.DBSize + product > maxTuples) {
        registerRelation(vx, relName);
        vx.fail("***Error: cross product of ", product, " tuples is too big for the tuple store");
        return;
    }
    // Its size is known before the work: one that cannot fit is refused at once rather than
    // after filling memory (or being killed by the kernel for it).
    const unsigned long long need = static_cast<unsigned long long>(product) * bytesPerResultTuple;
    if (product >= crossProductCheckFrom) {
        const memguard::Room room = memguard::room();
        if (!memguard::fits(need, room)) {
            registerRelation(vx, relName);
            vx.fail("***Sorry, the cross product of ", product, " tuples needs about ", need >> 20, " MB, more than the ",
                    room.bytes >> 20, " MB left under ", memguard::describe(room), "; try a smaller expression");
            return;
        }
    }
    for (int l : left)
        for (int r : right) insertDB(vx, l, relName, r);
    if (vx.opt.verbal) vx.out << "Added " << product << " tuples.  DBSize is " << vx.db.DBSize << '\n';
    registerRelation(vx, relName);
}
