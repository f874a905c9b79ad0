// Clustering entities into subsystems (cluster) and choosing a new parent subsystem (adopt).
#include <unordered_map>

#include "factbase/core.h"
#include "analysis/analysis.h"
#include "analysis/relgraph.h"
#include "engine/engine.h"
#include "factbase/limits.h"
#include "factbase/marks.h"
#include "language/values.h"

// Groups entities into clusters by what they cover through a relation, and picks a parent for a
// single entity. cluster collects covered sets as Ytmp tuples and then calls makeTree, which has
// to come last because it turns them into the tree and deletes Ytmp. adoptParent first decides
// whether to search at all, then tries the prefixes and then a vote. A move away from an existing
// parent must also pass interface_grows, which compares interface_count with and without the
// entity.
void cluster(Core& vx, const Set& x, int R, int Y, int Ytmp, const std::string& rootName) {
    // The objects still to try, in X's order: the first one not yet removed leads.
    const std::vector<int> objs = x.items();
    NameMarks removed(vx.marks);
    RelGraph g(vx, R);
    for (size_t next = 0;;) {
        while (next < objs.size() && removed.test(objs[next])) ++next;
        if (next == objs.size()) break;
        const int rootFile = objs[next];
        SetPtr set1 = newSingletonSet(rootFile);
        SetPtr set2 = coveredSetIn(vx, *set1, g);
        // The covered set includes its leader, so size 1 means nothing else is covered and no
        // cluster is made. The leader is marked all the same, or the loop would pick it again
        // forever.
        if (set2->size() == 1) {
            removed.set(rootFile);
            continue;
        }
        // Members of a small cluster can no longer lead one themselves. From largeCluster members
        // up just the leader is marked, so the others still get their turn and may form clusters
        // inside this one.
        if (set2->size() < largeCluster)
            for (int e : *set2) removed.set(e);
        else
            removed.set(rootFile);
        const int cluster = vx.names.nameNum(vx.names.numNameStr(rootFile) + ".ss");
        for (int e : *set2) insertDB(vx, cluster, Ytmp, e);
    }
    makeTree(vx, x, Y, Ytmp, rootName);
}

int interface_count(Core& vx, const Set& s) {
    NameMarks inS(vx.marks), counted(vx.marks);
    for (int x : s) inS.set(x);
    int count = 0;
    for (const char* use : {"useproc", "usevar"}) {
        const int rel = vx.names.nameNum(use);
        for (int p : relPositions(vx, rel)) {
            const int t = vx.db.DBTrg[p];
            // An element counts once however many outside users it has, across both relations: for
            // s = {f}, the tuples useproc g f and usevar h f add 1 together.
            if (inS.test(t) && !inS.test(vx.db.DBSrc[p]) && !counted.testAndSet(t)) ++count;
        }
    }
    return count;
}

bool interface_grows(Core& vx, std::string_view ss, std::string_view file) {
    SetPtr ssSet = evalSetAsTemp(vx, ss);
    SetPtr fileSet = evalSetAsTemp(vx, file);
    SetPtr contents = srcDotRel(vx, *ssSet, "contain");
    SetPtr reduced = sameSet(*contents);
    setSubtract(vx, *reduced, *fileSet);
    // An unchanged interface counts as growing: with 4 elements used from outside both before and
    // after, the answer is true and adoptParent keeps the old parent.
    return interface_count(vx, *reduced) >= interface_count(vx, *contents);
}

int adoptParent(Core& vx, int o, const Set& S, const Set& P, std::string_view relName) {
    const int contain = vx.names.nameNum("contain");
    const int prefix = vx.names.nameNum("prefix");
    const int refugees = vx.names.nameNum("REFUGEES.ss");
    const int support = vx.names.nameNum("support.ss");
    const int R = vx.names.nameNum(relName);
    const std::string oName = vx.names.numNameStr(o);
    const TupleStore& db = vx.db;

    int current = 0;
    bool kidnapped = false, lookForFather = true;
    for (int p : relPositions(vx, contain)) {
        if (db.DBTrg[p] == o) {
            current = db.DBSrc[p];
            kidnapped = true;
            break;
        }
    }
    if (kidnapped) {
        int children = 0;
        for (int p : relPositions(vx, contain))
            if (db.DBSrc[p] == current && ++children == 3) break;
        // A parent with one or two contain tuples keeps its child without a search, as does
        // support.ss; counting stops at 3 because a higher number changes nothing.
        lookForFather = children > 2 && current != support;
    }

    int parent = current;
    if (lookForFather) {
        bool adopted = false;
        for (int prfx : P) {
            const std::string_view prfxName = vx.names.numName(prfx);
            // The first proper prefix in P's order decides alone, hence the break at the end of
            // the loop: if ab comes before abc, the name abcd is judged by ab.
            if (!(prfxName.size() < oName.size() && isPrefix(prfxName, oName))) continue;
            // A prefix nobody claims leaves the choice to the vote.
            for (int p : relPositions(vx, prefix)) {
                if (db.DBTrg[p] == prfx) {
                    parent = db.DBSrc[p];
                    adopted = true;
                    break;
                }
            }
            break;
        }
        if (!adopted) {
            // One vote per R tuple into S for its source; the table grows with the voters.
            NameMarks inS(vx.marks);
            for (int x : S) inS.set(x);
            std::vector<std::pair<int, int>> votes;  // name, count; order of first vote
            std::unordered_map<int, size_t> entry;
            for (int p : relPositions(vx, R)) {
                if (!inS.test(db.DBTrg[p])) continue;
                auto [it, isNew] = entry.try_emplace(db.DBSrc[p], votes.size());
                if (isNew) votes.push_back({db.DBSrc[p], 0});
                ++votes[it->second].second;
            }
            parent = refugees;
            int best = 0;
            for (const auto& [name, count] : votes) {
                // The strict comparison gives a tie to whoever voted first: counts a 2, b 3, c 3
                // choose b. Without votes the parent stays REFUGEES.ss.
                if (count > best) {
                    best = count;
                    parent = name;
                }
            }
        }
        if (kidnapped && parent != current) {
            if (parent == refugees) {
                vx.out << "toplevel\n";
                parent = current;
            } else if (interface_grows(vx, vx.names.numNameStr(current), oName)) {
                vx.out << "interface\n";
                parent = current;
            }
        }
    }
    return parent;
}
