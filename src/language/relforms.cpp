// Evaluator forms with a relation result: the scans (union, head, tail, inverse,
// identities, copy), the engine operations, and the copy and indirection forms.
#include <algorithm>

#include "engine/engine.h"
#include "factbase/progress.h"
#include "factbase/sorting.h"
#include "language/assignments.h"
#include "language/forms.h"

namespace {

// The ending of union, head and tail: duplicates among the new tuples go, and the
// verbal line reports how many.
void endWithDuplicateRemoval(Core& vx, int R0, int oldDBSize, int addCount) {
    // The store counts positions from 1, so the tuples this command added begin at oldDBSize + 1.
    // With 10 tuples before and 5 inserted, of which 2 are repeats, DBSize ends at 13 and the
    // report says 3 added, 2 deleted.
    deleteDuplicateTuples(vx, oldDBSize + 1);
    const int actual = vx.db.DBSize - oldDBSize;
    if (vx.opt.verbal)
        vx.out << "   Added " << actual << " tuples. DBSize is " << vx.db.DBSize << ", deleted "
               << addCount - actual << " duplicates\n";
    // Registering comes last and does not depend on the count, so a result without tuples still
    // becomes a relation.
    registerRelation(vx, R0);
}

// head and tail: each tuple becomes an edge name paired with its target (head) or its
// source (tail).
bool edgeScan(Op& o, const char* what, bool head) {
    Core& vx = o.vx;
    const int R0 = o.num(1), R1 = o.num(4);
    // The edge name is built from R1 as well as from the pair, so a temporary operand is reported
    // as an error.
    if (isTempName(o.word(4)))
    {
        vx.fail("***Error: Taking '", what, "' of temporary relation: ", o.word(4));
    }
    const int oldDBSize = vx.db.DBSize;
    int addCount = 0;
    // The positions are copied before the first insertion, so the loop visits just the tuples R1
    // had then, even when R0 is R1.
    for (int p : relPositionsCopy(vx, R1)) {
        const int src = vx.db.DBSrc[p], trg = vx.db.DBTrg[p];
        const int edge = edgeAsString(vx.names, src, R1, trg);
        if (head)
            insertDB(vx, edge, R0, trg);
        else
            insertDB(vx, src, R0, edge);
        pairProgress(vx, ++addCount, src, trg);
    }
    endWithDuplicateRemoval(vx, R0, oldDBSize, addCount);
    return true;
}

}  // namespace

bool relUnion(Op& o) {
    Core& vx = o.vx;
    const int R0 = o.num(1), R1 = o.num(3), R2 = o.num(5);
    // Store order over both operands; a tuple of R + R is visited once.
    std::vector<int> pos = relPositionsCopy(vx, R1);
    // Both position lists must be ascending for the merge: 2, 5 and 3 give 2, 3, 5. A pair held by
    // both relations has two positions, so it is inserted twice and the ending removes the repeat.
    if (R2 != R1) {
        const Column& more = relPositions(vx, R2);
        std::vector<int> merged(pos.size() + more.size());
        std::merge(pos.begin(), pos.end(), more.begin(), more.end(), merged.begin());
        pos.swap(merged);
    }
    const int oldDBSize = vx.db.DBSize;
    int addCount = 0;
    for (int p : pos) {
        const int src = vx.db.DBSrc[p], trg = vx.db.DBTrg[p];
        insertDB(vx, src, R0, trg);
        pairProgress(vx, ++addCount, src, trg);
    }
    endWithDuplicateRemoval(vx, R0, oldDBSize, addCount);
    return true;
}

bool relHead(Op& o) { return edgeScan(o, "head", true); }
bool relTail(Op& o) { return edgeScan(o, "tail", false); }

// Swapping the ends keeps distinct pairs distinct, so no duplicate removal follows here, unlike in
// head and tail.
bool relInverse(Op& o) {
    Core& vx = o.vx;
    const int R0 = o.num(1), R1 = o.num(4);
    int addCount = 0;
    for (int p : relPositionsCopy(vx, R1)) {
        const int src = vx.db.DBSrc[p], trg = vx.db.DBTrg[p];
        insertDB(vx, trg, R0, src);
        pairProgress(vx, ++addCount, trg, src);
    }
    verbalAdded(vx, addCount, vx.db.DBSize);
    registerRelation(vx, R0);
    return true;
}

bool relDifferenceForm(Op& o) {
    relDifference(o.vx, o.num(1), o.num(3), o.num(5));
    return true;
}

bool relIntersectionForm(Op& o) {
    relIntersection(o.vx, o.num(1), o.num(3), o.num(5));
    return true;
}

bool relCompositionForm(Op& o) {
    relComposition(o.vx, o.num(1), o.num(3), o.num(5));
    return true;
}

// The operator is postfix, so the operand is word 3; the prefix forms find theirs in word 4.
bool relClosure(Op& o) {
    transitiveClosure2(o.vx, o.num(1), o.num(3));
    return true;
}

bool relReflexiveClosure(Op& o) {
    reflexiveTransitiveClosure(o.vx, o.num(1), o.num(3));
    return true;
}

bool emptyRel(Op& o) {
    registerRelation(o.vx, o.num(1));
    return true;
}

// Each member e becomes the pair (e, e): a set of 3 and 7 gives (3, 3) and (7, 7). The check looks
// at the word as written, before evalSet turns it into a set.
bool identityOnSet(Op& o) {
    Core& vx = o.vx;
    shouldBeSet(vx, o.word(4));
    const SetRef s = evalSet(vx, o.word(4));
    const int R0 = o.num(1);
    const int oldDBSize = vx.db.DBSize;
    for (int e : *s) insertDB(vx, e, R0, e);
    verbalAdded(vx, vx.db.DBSize - oldDBSize, vx.db.DBSize);
    registerRelation(vx, R0);
    return true;
}

bool identityOnAll(Op& o) {
    Core& vx = o.vx;
    const int R0 = o.num(1);
    // Every source and target of the store, in ascending name-number order.
    std::vector<int> entities;
    {
        // The marks belong to the core and are shared, so this block gives them up before the
        // insertions start.
        NameMarks seen(vx.marks);
        const int size = vx.db.DBSize;
        for (int i = 1; i <= size; ++i) {
            // Testing and marking in one step lists a name once, whichever end it appears at: (4,
            // 2) and (2, 9) give 4, 2, 9, sorted later to 2, 4, 9.
            if (!seen.testAndSet(vx.db.DBSrc[i])) entities.push_back(vx.db.DBSrc[i]);
            if (!seen.testAndSet(vx.db.DBTrg[i])) entities.push_back(vx.db.DBTrg[i]);
        }
    }
    std::sort(entities.begin(), entities.end());
    const int oldDBSize = vx.db.DBSize;
    // Insertion waits until the scan is over, because it grows the same store the scan reads.
    for (int e : entities) insertDB(vx, e, R0, e);
    verbalAdded(vx, vx.db.DBSize - oldDBSize, vx.db.DBSize);
    registerRelation(vx, R0);
    return true;
}

// Only the target and word 3 are passed on, as words and not as name numbers; the subtracted ID is
// implied by the choice of this form.
bool relMinusID(Op& o) {
    if (o.vx.opt.verbal) o.vx.out << "Special case of s = R - ID\n";
    assignRelSubtractID(o.vx, o.word(1), o.word(3));
    return true;
}

// Both operands are evaluated before any tuple is added, so the target's new tuples cannot
// influence them.
bool crossProduct(Op& o) {
    const int R0 = o.num(1);
    const SetRef left = evalSet(o.vx, o.word(3));
    const SetRef right = evalSet(o.vx, o.word(5));
    addCrossProduct(o.vx, *left, R0, *right);
    return true;
}

bool copyRelation(Op& o) {
    Core& vx = o.vx;
    const int R1 = o.num(3), R0 = o.num(1);
    int addCount = 0;
    // Progress lines need a running count and the names of each pair, so this branch inserts tuple
    // by tuple.
    if (vx.opt.progress) {
        for (int p : relPositionsCopy(vx, R1)) {
            const int src = vx.db.DBSrc[p], trg = vx.db.DBTrg[p];
            insertDB(vx, src, R0, trg);
            ++addCount;
            if (progressDue(vx, addCount))
                vx.out << INDENT << addCount << ' ' << vx.names.numName(src) << ' ' << o.word(3) << ' '
                       << vx.names.numName(trg) << '\n';
        }
    } else {
        // In one block: the same tuples and growth announcements as one insertion each.
        // Appending leaves the relation index, and so `pos`, as it is.
        const Column& pos = relPositions(vx, R1);
        const size_t n = pos.size();
        const TupleStore& db = vx.db;
        // The columns are reached through the store at each call and the two numbers are returned
        // by value, so no pointer into a column is kept while the store grows.
        appendPairs(vx, R0, n, [&](size_t k) {
            const auto p = static_cast<size_t>(pos[k]);
            return std::pair(db.DBSrc[p], db.DBTrg[p]);
        });
        addCount = static_cast<int>(n);
    }
    if (vx.opt.verbal) vx.out << "Added " << addCount << " tuples for relation " << o.word(1) << '\n';
    registerRelation(vx, R0);
    return true;
}

bool literalString(Op& o) {
    assignSTRINGVar(o.vx, o.word(1), unquote(o.word(3)));
    return true;
}

bool copyString(Op& o) {
    // The value is held in a string of its own before the assignment, so copying a variable onto
    // itself keeps its text.
    const std::string value = findSTRINGValue(o.vx, o.word(3));
    assignSTRINGVar(o.vx, o.word(1), value);
    return true;
}

// The word's own spelling becomes the value; nothing is unquoted or looked up.
bool wordAsString(Op& o) {
    assignSTRINGVar(o.vx, o.word(1), o.word(3));
    return true;
}

bool copySet(Op& o) {
    SetPtr s = evalSetAsTemp(o.vx, o.word(3));
    // The size has to be read before the move below, which leaves s empty.
    if (o.vx.opt.verbal) o.vx.out << "Set contains " << s->size() << " items\n";
    assignSetVar(o.vx, o.word(1), std::move(s));
    return true;
}

// The same conversion as a set copy: evalSetAsTemp makes the one-element set and warns.
bool singletonSet(Op& o) { return copySet(o); }

// Word 4 gives the name directly, or through its value if it is a string variable. The name then
// goes back to the evaluator as a three-word copy, so its kind picks the form: if x holds R, "t =
// $ x" runs as "t = R". That command's result is returned, so this form can also answer false.
bool indirection(Op& o) {
    std::string target = o.word(4);
    if (o.strVar(4)) target = evalSTRING(o.vx, o.word(4));
    return assignOpCommands(o.vx, Words{o.word(1), "=", target});
}
