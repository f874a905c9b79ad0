// emitta: subsystems, modules and every tuple written by name number to tmp1 and tmp2.
#include "formats/emitta.h"

#include "factbase/core.h"
#include "formats/fileaccess.h"
#include "formats/listfiles.h"

// Writes two text files in turn: the members of both sets by number, then every stored tuple as
// relation, source and target numbers. If the first cannot be opened or closed whole, the second
// is never opened. An empty dir adds no slash, which would otherwise lead to the root directory.
void emitta(Core& vx, const Set& subsystems, const Set& modules, const std::string& dir) {
    const std::string file1 = dir.empty() ? "tmp1" : dir + "/tmp1";
    const std::string file2 = dir.empty() ? "tmp2" : dir + "/tmp2";

    auto f1 = openForPut(vx, file1);
    if (!f1) return;
    for (int x : subsystems) *f1 << "$INSTANCE " << x << " subsystem\n";
    for (int x : modules) *f1 << "$INSTANCE " << x << " module\n";
    *f1 << '\n';
    // Closing before the next open matters, as only one open file is recorded.
    if (!closeFile(vx, *f1, file1)) {
        reportWriteFailure(vx, file1);
        return;
    }

    auto f2 = openForPut(vx, file2);
    if (!f2) return;
    const TupleStore& db = vx.db;
    std::string line;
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
}
