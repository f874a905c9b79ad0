// Progress lines of the long scans (`option progress`), the verbal "Added" line and the padded
// fields of listings: the few shapes users' logs know, written the same way by every scan.
#pragma once
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "factbase/core.h"

// A long scan prints a progress line at every this many items.
constexpr long long progressStep = 1000;

// Item n of a scan gets a progress line: `option progress` is on, `option quiet` is off and n
// is a multiple of the step.
inline bool progressDue(const Core& vx, long long n) {
    return vx.opt.progress && !vx.opt.quiet && n % progressStep == 0;
}

// "   Added n tuples. DBSize is N", when `option verbal` is on: what a relation result added.
void verbalAdded(Core& vx, long long n, long long dbSize);

// Text left-justified in a field of `width`; a longer text stays whole.
void putPadded(std::ostream& os, std::string_view text, size_t width);
void appendPadded(std::string& out, std::string_view text, size_t width);
// A number right-justified in a field of `width` (as printf's "%*lld").
void putNumber(std::ostream& os, long long n, int width);

// "%3d a<25> b": the count of a scan that builds a relation and the names of the pair it
// stands at. Printed only when due.
void pairProgress(Core& vx, long long count, int a, int b);
// "%5d rel<8> src<14> trg": the count and a tuple, as the file readers and writers show it.
void tupleProgressLine(Core& vx, long long count, std::string_view rel, std::string_view src,
                       std::string_view trg);
// The same for the stored tuple at `pos` (the count), printed only when due.
void storedTupleProgress(Core& vx, int pos);
// INDENT "%4d", then each field after a blank: the scans over sets and the deleting scans.
// Printed only when due.
template <class... Fields>
void indentedProgress(Core& vx, long long count, const Fields&... fields) {
    if (!progressDue(vx, count)) return;
    vx.out << INDENT;
    putNumber(vx.out, count, 4);
    ((vx.out << ' ' << fields), ...);
    vx.out << '\n';
}
