// emitta: subsystems, modules and every tuple written by name number to tmp1 and tmp2.
#include "formats/listfiles.h"
#include "interpreter/commands.h"
#include "language/values.h"

// Takes the output directory from the first member of the third set, then writes tmp1 from the
// first two sets and tmp2 from the whole tuple store. The first file is closed and checked before
// the second is opened, so a failure on tmp1 ends the command with tmp2 untouched. Failures are
// reported here or in the helpers, and the result is true on each path.
bool cmdEmitta(Vexa& vx, LoopCtx& c) {
    const Words& w = c.words;
    SetRef a = evalSet(vx, w[1]);
    SetRef b = evalSet(vx, w[2]);
    SetRef d = evalSet(vx, w[3]);
    if (d->empty()) {
        vx.out << "***Error: emitta needs a directory: the set '" << w[3] << "' is empty\n";
        return true;
    }
    // An empty name gives plain "tmp1" and "tmp2", without a leading slash.
    const std::string dir = vx.names.numNameStr(d->at(0));
    const std::string file1 = dir.empty() ? "tmp1" : dir + "/tmp1";
    const std::string file2 = dir.empty() ? "tmp2" : dir + "/tmp2";

    auto f1 = openForPut(vx, file1);
    if (!f1) return true;
    for (int x : *a) *f1 << "$INSTANCE " << x << " subsystem\n";
    for (int x : *b) *f1 << "$INSTANCE " << x << " module\n";
    *f1 << '\n';
    if (!closeFile(vx, *f1, file1)) {
        reportWriteFailure(vx, file1);
        return true;
    }

    auto f2 = openForPut(vx, file2);
    if (!f2) return true;
    const TupleStore& db = vx.db;
    std::string line;
    // Tuples count from 1, so DBSize is itself the last index. Relation 7 from 3 to 9 becomes the
    // line "7 3 9".
    for (int i = 1; i <= db.DBSize; ++i) {
        line.assign(std::to_string(db.DBRel[i]));
        line.push_back(' ');
        line.append(std::to_string(db.DBSrc[i]));
        line.push_back(' ');
        line.append(std::to_string(db.DBTrg[i]));
        line.push_back('\n');
        *f2 << line;
    }
    if (!closeFile(vx, *f2, file2)) reportWriteFailure(vx, file2);
    return true;
}
