// Set algebra by marks: union, intersection, difference and comparison of sets (results in
// name-number order), equality, and the subsets picked by a name prefix or suffix.
#include <algorithm>

#include "engine/engine.h"
#include "factbase/core.h"

namespace {

// Replaces the set's members by the names found (exactly those marked), in name-number order.
void takeSorted(Core& vx, Set& into, std::vector<int> names, const NameMarks& marked) {
    sortNameNumbers(names, marked, vx.names.nameCount());
    into.assign(std::move(names));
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
    sortAndCapNames(vx, names, seen, "Vexa name table overflow. Increase shortListMax");
    left.assign(std::move(names));
    return left;
}

Set& setIntersect(Core& vx, Set& left, const Set& right) {
    NameMarks inRight(vx.marks), seen(vx.marks);
    for (int x : right) inRight.set(x);
    std::vector<int> names;
    for (int x : left)
        if (inRight.test(x) && !seen.testAndSet(x)) names.push_back(x);
    takeSorted(vx, left, std::move(names), seen);
    return left;
}

Set& setSubtract(Core& vx, Set& left, const Set& right) {
    NameMarks inRight(vx.marks), seen(vx.marks);
    for (int x : right) inRight.set(x);
    std::vector<int> names;
    for (int x : left)
        if (!inRight.test(x) && !seen.testAndSet(x)) names.push_back(x);
    takeSorted(vx, left, std::move(names), seen);
    return left;
}

bool setComparison(Core& vx, std::string_view op, const Set& left, const Set& right) {
    NameMarks inLeft(vx.marks), seenRight(vx.marks);
    long long leftCount = 0, commonCount = 0;
    for (int x : left)
        if (!inLeft.testAndSet(x)) ++leftCount;
    bool excessOnRight = false;
    for (int x : right) {
        if (seenRight.testAndSet(x)) continue;
        if (inLeft.test(x))
            ++commonCount;
        else
            excessOnRight = true;
    }
    const bool excessOnLeft = commonCount < leftCount;
    if (op == "==" || op == "=") return !excessOnLeft && !excessOnRight;
    if (op == "~=") return excessOnLeft || excessOnRight;
    if (op == "<") return !excessOnLeft && excessOnRight;
    if (op == "<=") return !excessOnLeft;
    if (op == ">") return excessOnLeft && !excessOnRight;
    if (op == ">=") return !excessOnRight;
    return false;
}

bool equalSets(const Set& left, const Set& right) {
    for (int x : left)
        if (!right.contains(x)) return false;
    for (int x : right)
        if (!left.contains(x)) return false;
    return true;
}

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
