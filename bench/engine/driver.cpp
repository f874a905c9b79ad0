// Benchmark driver for the relational engine: loads an RSF file with getdb, runs one operation
// as the session's first command and prints "<result size> <CPU seconds of the operation>
// <peak MB>". Usage: driver FILE.rsf OP:REL[:REL2|:SETFILE]
//   OP: closure, rclosure, compose, inter, diff, union, project; closure-old and rclosure-old
//   run the pass-by-pass closure the tests keep as their reference, for comparison.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "factbase/sorting.h"
#include "formats/rsf.h"
#include "interpreter/session.h"
#include "../../tests/unit/closure_oracle.h"

namespace {

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    std::string p;
    while (std::getline(in, p, sep)) parts.push_back(p);
    return parts;
}

// Runs one operation; returns its result size, or -1 for an unknown operation. `given` is
// the set of a projection, read beforehand.
long long runOp(Session& vx, const std::string& op, const std::string& a, const std::string& b, const Set& given) {
    const int r1 = vx.names.nameNum(a);
    const int r2 = vx.names.nameNum(b.empty() ? a : b);
    const int r0 = vx.names.nameNum("bench#result");
    if (op == "project") return srcDotRel(vx, given, a)->size();
    if (op == "closure") {
        transitiveClosure2(vx, r0, r1);
    } else if (op == "rclosure") {
        reflexiveTransitiveClosure(vx, r0, r1);
    } else if (op == "closure-old") {
        oracle::transitiveClosure(vx, r0, r1);
    } else if (op == "rclosure-old") {
        oracle::reflexiveTransitiveClosure(vx, r0, r1);
    } else if (op == "compose") {
        relComposition(vx, r0, r1, r2);
    } else if (op == "inter") {
        relIntersection(vx, r0, r1, r2);
    } else if (op == "diff") {
        relDifference(vx, r0, r1, r2);
    } else if (op == "union") {
        // Union as the evaluator does it: both operands appended, duplicates among them removed.
        const int old = vx.db.DBSize;
        const std::vector<int> pa = relPositionsCopy(vx, r1), pb = relPositionsCopy(vx, r2);
        for (int p : pa) insertDB(vx, vx.db.DBSrc[p], r0, vx.db.DBTrg[p]);
        for (int p : pb) insertDB(vx, vx.db.DBSrc[p], r0, vx.db.DBTrg[p]);
        deleteDuplicateTuples(vx, old + 1);
        registerRelation(vx, r0);
    } else {
        return -1;
    }
    return relCount(vx, r0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: driver FILE.rsf OP:REL[:REL2|:SETFILE]\n"
                     "  OP: closure, rclosure, closure-old, rclosure-old, compose, inter, diff, union, project\n";
        return 2;
    }
    std::ostringstream sink;  // the load's report, growth announcements and the like
    std::istringstream none;
    Session vx(sink, none);
    getdb(vx, argv[1], true);
    if (vx.db.DBSize == 0) {
        std::cerr << "nothing read from " << argv[1] << '\n';
        return 2;
    }
    // The per-relation index is built once per session, as sqlite3's indexes are at load time.
    for (int r : vx.db.relNames.items()) relPositions(vx, r);
    const std::vector<std::string> p = split(argv[2], ':');
    const std::string op = p.empty() ? "" : p[0];
    const std::string a = p.size() > 1 ? p[1] : "", b = p.size() > 2 ? p[2] : "";
    SetPtr given = newEmptySet();
    if (op == "project") {
        std::ifstream in(b);
        std::string w;
        while (std::getline(in, w))
            if (!w.empty()) given->insertUnique(vx.names.nameNum(w));
    }
    // CPU time: the machine is shared, wall time would measure the neighbours.
    const double t0 = cpuSeconds();
    const long long size = runOp(vx, op, a, b, *given);
    const double secs = cpuSeconds() - t0;
    if (size < 0) {
        std::cerr << "unknown operation " << op << '\n';
        return 2;
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%lld %.4f %.1f\n", size, secs, static_cast<double>(ru.ru_maxrss) / 1024.0);
    return 0;
}
