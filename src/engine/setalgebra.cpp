// Set algebra by marks: union, intersection, difference and comparison of sets (results in
// name-number order), equality, and the subsets picked by a name prefix or suffix.
#include <algorithm>

#include "engine/enginecore.h"
#include "engine/engine.h"
#include "factbase/core.h"

namespace {

// Keeps the members of `left` that are in `right` (intersection) or are not (difference),
// once each, in name-number order.
Set& keepByMembership(Core& vx, Set& left, const Set& right, bool inRightStays) {
    NameMarks inRight(vx.marks), seen(vx.marks);
    for (int x : right) inRight.set(x);
    std::vector<int> names;
    // The membership test comes first, so seen marks just the names that were kept and matches the
    // list handed to the sort. With left {5, 2, 5} and right {2}, intersection keeps 2 and
    // difference keeps a single 5.
    for (int x : left)
        if (inRight.test(x) == inRightStays && !seen.testAndSet(x)) names.push_back(x);
    sortNameNumbers(names, seen, vx.names.nameCount());
    // Replaced only after both operands have been read, so left and right may be the same set:
    // intersection then keeps its members and difference empties it.
    left.assign(std::move(names));
    return left;
}

}  // namespace

Set& setAdd(Core& vx, Set& left, const Set& right) {
    NameMarks seen(vx.marks);
    std::vector<int> names;
    names.reserve(static_cast<size_t>(left.size() + right.size()));
    for (int x : left)
        if (!seen.testAndSet(x)) names.push_back(x);
    for (int x : right)
        if (!seen.testAndSet(x)) names.push_back(x);
    // A union can outgrow both operands, so it goes through the capping sort with an overflow
    // message, where intersection and difference can only shrink left and use the plain one.
    sortAndCapNames(vx, names, seen, "Vexa name table overflow. Increase shortListMax");
    left.assign(std::move(names));
    return left;
}

Set& setIntersect(Core& vx, Set& left, const Set& right) { return keepByMembership(vx, left, right, true); }

Set& setSubtract(Core& vx, Set& left, const Set& right) { return keepByMembership(vx, left, right, false); }

// Finds excess on the left by counting, without a second pass over left: some left member is
// absent from right exactly when fewer distinct members are common than left has. Left {1, 2, 2}
// and right {2, 3} give leftCount 2 and commonCount 1, so both sides have excess.
bool setComparison(Core& vx, std::string_view op, const Set& left, const Set& right) {
    NameMarks inLeft(vx.marks), seenRight(vx.marks);
    long long leftCount = 0, commonCount = 0;
    for (int x : left)
        if (!inLeft.testAndSet(x)) ++leftCount;
    bool excessOnRight = false;
    for (int x : right) {
        // A repeated member must count once: right {2, 2} against left {1, 2} would otherwise
        // reach commonCount 2 and hide the missing 1.
        if (seenRight.testAndSet(x)) continue;
        if (inLeft.test(x))
            ++commonCount;
        else
            excessOnRight = true;
    }
    return engine::comparisonHolds(op, commonCount < leftCount, excessOnRight);
}

// Checks inclusion both ways instead of comparing sizes, so order and repeats make no difference.
bool equalSets(const Set& left, const Set& right) {
    for (int x : left)
        if (!right.contains(x)) return false;
    for (int x : right)
        if (!left.contains(x)) return false;
    return true;
}

// Matches on the text of each name but collects its number, leaving s unchanged and entering no
// new names.
SetPtr subsetWithPrefix(Core& vx, std::string_view prefix, const Set& s) {
    SetPtr result = newEmptySet();
    for (int x : s)
        if (isPrefix(prefix, vx.names.numName(x))) result->insertUnique(x);
    return result;
}

SetPtr subsetWithSuffix(Core& vx, std::string_view suffix, const Set& s) {
    SetPtr result = newEmptySet();
    for (int x : s)
        if (isSuffix(suffix, vx.names.numName(x))) result->insertUnique(x);
    return result;
}
