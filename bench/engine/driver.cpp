// Benchmark driver for the relational engine: loads an RSF file with a quick reader, runs one
// operation and prints "<result size> <CPU seconds of the operation> <peak MB>".
#include <sys/resource.h>

#include <ctime>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/engine.h"
#include "factbase/sorting.h"
#include "interpreter/vexa.h"

namespace {

// Tokens are words or double-quoted names (backslash escapes a character).
bool nextToken(std::istream& in, std::string& tok) {
    tok.clear();
    int c;
    while ((c = in.get()) != EOF && (c == ' ' || c == '\t' || c == '\n' || c == '\f')) {
    }
    if (c == EOF) return false;
    if (c == '"') {
        while ((c = in.get()) != EOF && c != '"') {
            if (c == '\\' && (c = in.get()) == EOF) break;
            tok.push_back(static_cast<char>(c));
        }
        return true;
    }
    do tok.push_back(static_cast<char>(c));
    while ((c = in.get()) != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\f');
    return true;
}

void loadRsf(Vexa& vx, const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << path << '\n';
        std::exit(2);
    }
    std::string r, s, t;
    std::vector<int> rels;
    while (nextToken(in, r) && nextToken(in, s) && nextToken(in, t)) {
        const int rn = vx.names.nameNum(r), sn = vx.names.nameNum(s), tn = vx.names.nameNum(t);
        insertDB(vx, sn, rn, tn);
        registerRelation(vx, rn);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: driver FILE.rsf OP REL [REL2|SETFILE]\n"
                     "  OP: closure, rclosure, compose, inter, diff, union, project\n";
        return 2;
    }
    std::ostringstream sink;  // growth announcements and the like
    std::istringstream none;
    Vexa vx(sink, none);
    loadRsf(vx, argv[1]);
    const std::string op = argv[2];
    const int r1 = vx.names.nameNum(argv[3]);
    const int r2 = argc > 4 ? vx.names.nameNum(argv[4]) : r1;
    const int r0 = vx.names.nameNum("bench#result");
    long long size = 0;
    SetPtr given;
    if (op == "project") {
        given = newEmptySet();
        std::ifstream in(argv[4]);
        std::string w;
        while (std::getline(in, w))
            if (!w.empty()) given->insertUnique(vx.names.nameNum(w));
    }

    // The per-relation index is built once per session, like sqlite's index at load time.
    relPositions(vx, r1);
    // CPU time: the machine is shared, wall time would measure the neighbours.
    const auto cpu = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
    };
    const double t0 = cpu();
    if (op == "closure") {
        transitiveClosure2(vx, r0, r1);
    } else if (op == "rclosure") {
        reflexiveTransitiveClosure(vx, r0, r1);
    } else if (op == "compose") {
        relComposition(vx, r0, r1, r2);
    } else if (op == "inter") {
        relIntersection(vx, r0, r1, r2);
    } else if (op == "diff") {
        relDifference(vx, r0, r1, r2);
    } else if (op == "union") {
        // Union as the evaluator does it: both operands appended, duplicates among them removed.
        const int old = vx.db.DBSize;
        const std::vector<int> a = relPositions(vx, r1), b = relPositions(vx, r2);
        for (int p : a) insertDB(vx, vx.db.DBSrc[p], r0, vx.db.DBTrg[p]);
        for (int p : b) insertDB(vx, vx.db.DBSrc[p], r0, vx.db.DBTrg[p]);
        deleteDuplicateTuples(vx, old + 1);
        registerRelation(vx, r0);
    } else if (op == "project") {
        size = srcDotRel(vx, *given, argv[3])->size();
    } else {
        std::cerr << "unknown operation " << op << '\n';
        return 2;
    }
    const double secs = cpu() - t0;
    if (op != "project") size = relCount(vx, r0);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%lld %.4f %.0f\n", size, secs, static_cast<double>(ru.ru_maxrss) / 1024.0);
    return 0;
}
