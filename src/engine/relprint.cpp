// Printing one relation, whole or as a sample, one tuple per line in store order.
#include <algorithm>

#include "engine/enginecore.h"
#include "engine/engine.h"
#include "factbase/core.h"
#include "factbase/progress.h"

namespace {

// The explicit space keeps the two names apart even when the source name fills its 14 columns.
void putTuple(Core& vx, int p) {
    checkInterrupt();
    vx.out << INDENT;
    putPadded(vx.out, vx.names.numName(vx.db.DBSrc[p]), 14);
    vx.out << ' ' << vx.names.numName(vx.db.DBTrg[p]) << '\n';
}

}  // namespace

void putRel(Core& vx, std::string_view rel) {
    const int R = vx.names.nameNum(rel);
    // The header leaves out a temporary relation's name; the tuple lines and the closing count are
    // the same for both kinds.
    if (isTempName(rel))
        vx.out << "Relation:\n";
    else
        vx.out << "Relation " << rel << ":\n";
    const Column& pos = relPositions(vx, R);
    for (int p : pos) putTuple(vx, p);
    if (pos.empty())
        vx.out << INDENT << "Relation is empty\n";
    else
        vx.out << INDENT << INDENT << pos.size() << " tuples\n";
}

void putRelSample(Core& vx, std::string_view rel, int startPos, int sampleSize) {
    const int R = vx.names.nameNum(rel);
    vx.out << "Relation " << rel << ":\n";
    const Column& pos = relPositions(vx, R);
    const long long n = static_cast<long long>(pos.size());
    // Tuples counted from 1 in store order; printed from startPos on, at most sampleSize.
    const long long from = std::max(1LL, static_cast<long long>(startPos));
    long long printed = 0;
    // With 4 tuples, startPos 3 and sampleSize 5, i runs over 3 and 4, and the last line reads
    // "Sampled 2 of 4". A startPos below 1 begins at the first tuple without shortening the
    // sample; one past n, or a sampleSize of 0 or less, prints no tuples and reports 0.
    for (long long i = from; i <= n && printed < sampleSize; ++i, ++printed)
        putTuple(vx, pos[static_cast<size_t>(i - 1)]);
    if (n == 0)
        vx.out << INDENT << "Relation is empty\n";
    else
        vx.out << INDENT << INDENT << "Sampled " << printed << " of " << n << " tuples\n";
}
