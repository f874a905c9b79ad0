// Grax writer: the tuple store as "<grax>" edge lines and TA attribute lines
// (putgraxfacts, putgraxschema), with a trace line per triple.
#include "formats/ta/prefixes.h"
#include "formats/ta/writer.h"
#include "factbase/core.h"
#include "formats/ta/grax.h"

namespace {
// `isFact` tells the two levels apart; nothing written depends on it.
void outputGraxTuple(Core& vx, bool /*isFact*/, std::string& out, int srcNo, int relNo, int trgNo) {
    std::string_view src = vx.names.numName(srcNo), rel = vx.names.numName(relNo),
                     trg = vx.names.numName(trgNo);
    // The trace line per triple reports the work; `option quiet` leaves it out.
    if (!vx.opt.quiet)
        vx.out << "###outputGraxTuple: " << src << "=" << srcNo << " " << rel << "=" << relNo << " "
               << trg << "=" << trgNo << '\n';
    if (ta::takeLevelPrefixes(src, rel, trg)) {
        ta::appendAttributeLine(vx, out, src, rel, trg);
        return;
    }
    out += "<edge type ";
    ta::appendPlainQuoted(out, rel);
    out += "\talpha = ";
    ta::appendPlainQuoted(out, src);
    out += "\tomega = ";
    ta::appendPlainQuoted(out, trg);
    out += " >\n";
}
}  // namespace

// `facts` is true for putgraxfacts; both commands write the same file.
void putgrax(Core& vx, const std::string& fileName, bool /*facts*/) {
    const TupleStore& db = vx.db;
    ta::writeStore(vx, fileName, "Grax", "Grax facts", "<grax>\n", "</grax>\n", [&](std::string& out, int i) {
        const bool isFact = ta::whatSection(vx.names.numName(db.DBRel[i])) >= 3;
        outputGraxTuple(vx, isFact, out, db.DBSrc[i], db.DBRel[i], db.DBTrg[i]);
    });
}
