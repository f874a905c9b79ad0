// Containment trees: forcing a relation into a forest (tree) and arranging clusters (makeTree).
#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "factbase/core.h"
#include "analysis/analysis.h"
#include "analysis/relgraph.h"
#include "factbase/sorting.h"

void relTree(Core& vx, std::string_view rel) {
    const int r = vx.names.nameNum(rel);
    if (!isRelNum(vx, r)) {
        vx.fail("Sorry, ", rel, " is not a relation");
        return;
    }
    TupleStore& db = vx.db;
    // Group the relation's tuples by target, store order inside a group: the first of a
    // group stays, the rest go. The deletions are reported group by group, the groups in
    // the order of their first tuple, which is the order a scan from the front meets them.
    std::vector<int> idx = relPositionsCopy(vx, r);
    stableSortByColumn(db.DBTrg, idx);
    struct Group {
        int first;
        size_t begin, end;
    };
    std::vector<Group> groups;
    int firstDead = db.DBSize + 1;
    for (size_t b = 0, e; b < idx.size(); b = e) {
        e = b + 1;
        while (e < idx.size() && db.DBTrg[idx[e]] == db.DBTrg[idx[b]]) ++e;
        if (e - b > 1) {
            groups.push_back({idx[b], b, e});
            firstDead = std::min(firstDead, idx[b + 1]);
        }
    }
    if (groups.empty()) return;
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.first < b.first; });
    std::vector<char> dead(static_cast<size_t>(db.DBSize - firstDead + 1), 0);
    // Up to a line per tuple: written through one buffer. They report the work, one line per
    // deletion, and `option quiet` leaves them out.
    const bool report = !vx.opt.quiet;
    std::string buf;
    char num[16];
    auto putNum = [&](int x) { buf.append(num, std::to_chars(num, num + sizeof num, x).ptr); };
    for (const Group& g : groups) {
        for (size_t k = g.begin + 1; k < g.end; ++k) {
            const int p = idx[k];
            dead[p - firstDead] = 1;
            if (!report) continue;
            buf.append("Deleting ");
            buf.append(rel);
            buf.push_back(' ');
            putNum(db.DBSrc[p]);
            buf.push_back(' ');
            putNum(db.DBTrg[p]);
            buf.push_back('\n');
            if (buf.size() > (1 << 16)) {
                vx.out << buf;
                buf.clear();
            }
        }
    }
    vx.out << buf;
    compactStore(vx, firstDead, dead);
}

void makeTree(Core& vx, const Set& objs, int rel, int tmpRel, std::string_view rootName) {
    // Cluster sizes; the tables grow with the number of clusters.
    std::unordered_map<int, int> clusterSize;
    for (int p : relPositions(vx, tmpRel)) ++clusterSize[vx.db.DBSrc[p]];
    const RelGraph members(vx, tmpRel);
    struct Father {
        int num, size;
    };
    std::vector<Father> fathers;
    for (int o : objs) {
        fathers.clear();
        for (int c : members.sources(o)) fathers.push_back({c, clusterSize[c]});
        // Smallest first; equal sizes keep their order.
        std::stable_sort(fathers.begin(), fathers.end(),
                         [](const Father& a, const Father& b) { return a.size < b.size; });
        int top = o;
        if (!fathers.empty()) {
            insertDB(vx, fathers[0].num, rel, o);
            for (size_t j = 1; j < fathers.size(); ++j) insertDB(vx, fathers[j].num, rel, fathers[j - 1].num);
            top = fathers.back().num;
        }
        insertDB(vx, vx.names.nameNum(rootName), rel, top);
    }
    deleteRelation(vx, vx.names.numNameStr(tmpRel));
}
