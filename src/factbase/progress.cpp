// Progress lines, the verbal "Added" line and padded fields.
#include "factbase/progress.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr char blanks[] = "                                ";
// Leaves out the terminating zero, which must not reach the output.
constexpr size_t blankCount = sizeof blanks - 1;
}  // namespace

void verbalAdded(Core& vx, long long n, long long dbSize) {
    if (vx.opt.verbal) vx.out << "   Added " << n << " tuples. DBSize is " << dbSize << '\n';
}

// Text longer than width is written whole, never cut; padding goes out in pieces of at most
// blankCount.
void putPadded(std::ostream& os, std::string_view text, size_t width) {
    os << text;
    for (size_t n = text.size(); n < width;) {
        const size_t k = std::min(width - n, blankCount);
        os.write(blanks, static_cast<std::streamsize>(k));
        n += k;
    }
}

void appendPadded(std::string& out, std::string_view text, size_t width) {
    out.append(text);
    if (text.size() < width) out.append(width - text.size(), ' ');
}

// The width is a minimum: 12345 in width 3 still prints five digits. The buffer holds any long
// long, and padding up to 31 characters.
void putNumber(std::ostream& os, long long n, int width) {
    char num[32];
    std::snprintf(num, sizeof num, "%*lld", width, n);
    os << num;
}

void pairProgress(Core& vx, long long count, int a, int b) {
    if (!progressDue(vx, count)) return;
    putNumber(vx.out, count, 3);
    vx.out << ' ';
    putPadded(vx.out, vx.names.numName(a), 25);
    vx.out << ' ' << vx.names.numName(b) << '\n';
}

// Prints unconditionally; storedTupleProgress asks progressDue first.
void tupleProgressLine(Core& vx, long long count, std::string_view rel, std::string_view src,
                       std::string_view trg) {
    putNumber(vx.out, count, 5);
    vx.out << ' ';
    putPadded(vx.out, rel, 8);
    vx.out << ' ';
    putPadded(vx.out, src, 14);
    vx.out << ' ' << trg << '\n';
}

// The position doubles as the running count, so it must index a stored tuple whenever a line is
// due.
void storedTupleProgress(Core& vx, int pos) {
    if (!progressDue(vx, pos)) return;
    const TupleStore& db = vx.db;
    tupleProgressLine(vx, pos, vx.names.numName(db.DBRel[pos]), vx.names.numName(db.DBSrc[pos]),
                      vx.names.numName(db.DBTrg[pos]));
}
