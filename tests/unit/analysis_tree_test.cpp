// Containment trees (tree, makeTree) and dominance, checked against literal renderings of
// the quadratic algorithms on random graphs.
#include <algorithm>
#include <random>

#include "analysis_fixture.h"

namespace {

// One store row as name numbers. Comparing vectors of these checks the order of the tuples as well
// as their content.
struct Tuple {
    int src, rel, trg;
    bool operator==(const Tuple&) const = default;
};

class Trees : public AnalysisTest {
protected:
    std::vector<Tuple> tuples() {
        std::vector<Tuple> r;
        // The store's arrays count from 1, so DBSize itself is a valid index.
        for (int i = 1; i <= vx.db.DBSize; ++i) r.push_back({vx.db.DBSrc[i], vx.db.DBRel[i], vx.db.DBTrg[i]});
        return r;
    }
    // Random facts over a few relations and nodes n1..nk, with repeats and self-loops.
    void randomFacts(std::mt19937& rng, int nodes, int count, const std::vector<std::string>& rels) {
        std::uniform_int_distribution<int> node(1, nodes), rel(0, static_cast<int>(rels.size()) - 1);
        for (int i = 0; i < count; ++i)
            fact("n" + std::to_string(node(rng)), rels[rel(rng)], "n" + std::to_string(node(rng)));
    }
};

// The nested scan: each tuple deletes the later ones of its relation with its target.
std::pair<std::string, std::vector<Tuple>> referenceTree(std::vector<Tuple> db, int rel, const std::string& relText) {
    std::string lines;
    for (size_t i = 0; i < db.size(); ++i) {
        if (db[i].rel != rel) continue;
        // Everything up to and including tuple i is kept as it stands, so i still points at the
        // same tuple after db is replaced.
        std::vector<Tuple> kept(db.begin(), db.begin() + static_cast<long>(i) + 1);
        for (size_t j = i + 1; j < db.size(); ++j) {
            if (db[j].rel == rel && db[j].trg == db[i].trg)
                lines += "Deleting " + relText + " " + std::to_string(db[j].src) + " " + std::to_string(db[j].trg) + "\n";
            else
                kept.push_back(db[j]);
        }
        // Shrinking db at once means a deleted tuple never gets a turn as the deleting one, and no
        // deletion is reported twice. The lines are therefore grouped by the surviving tuple, not
        // by store position.
        db = kept;
    }
    return {lines, db};
}

// Dominance with sets as ordered lists, exactly as the passes describe it.
std::pair<std::string, std::vector<Tuple>> referenceDomination(std::vector<Tuple> db, int rel, int root,
                                                               int dominate) {
    std::string lines = "point  1\n";
    std::vector<int> all{root};
    auto has = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    // Breadth-first search from the root. New nodes join all only after the full scan, so nodes
    // are ordered by level and, within a level, by first appearance in the store. That order fixes
    // the numbers printed and used below.
    for (;;) {
        std::vector<int> fresh;
        for (const Tuple& t : db)
            if (t.rel == rel && has(all, t.src) && !has(all, t.trg) && !has(fresh, t.trg)) fresh.push_back(t.trg);
        if (fresh.empty()) break;
        all.insert(all.end(), fresh.begin(), fresh.end());
    }
    const int n = static_cast<int>(all.size());
    // Positions count from 1. A name that is not in all would give n + 1, past the end of dom and
    // pred, so callers test with has first.
    auto index = [&](int name) { return static_cast<int>(std::find(all.begin(), all.end(), name) - all.begin()) + 1; };
    lines += "point 2\n";
    // Each node starts out dominated by all nodes, and the passes below can then only take
    // dominators away.
    std::vector<int> starter;
    for (int k = 1; k <= n; ++k) starter.push_back(k);
    // Slot 0 stays unused, so that the vectors can be indexed by the node numbers directly.
    std::vector<std::vector<int>> dom(n + 1, starter), pred(n + 1);
    for (int k = 1; k <= n; ++k)
        if (k % 100 == 0) lines += std::to_string(k) + "\n";
    lines += "point 3\n";
    for (int k = 1; k <= n; ++k)
        for (const Tuple& t : db)
            if (t.rel == rel && t.trg == all[k - 1] && has(all, t.src) && !has(pred[k], index(t.src)))
                pred[k].push_back(index(t.src));
    lines += "point 4\n";
    // The root has itself as sole dominator and is left out of the passes, which start at node 2.
    dom[1] = {1};
    lines += "point 5\n";
    // Repeats until a full pass changes no set, so the pass that confirms the result prints its
    // lines too.
    for (bool changed = true; changed;) {
        changed = false;
        for (int k = 2; k <= n; ++k) {
            lines += "Dealing with node " + std::to_string(all[k - 1]) + " -> " + std::to_string(k) + "\n";
            // The first predecessor exists because each node but the root was found through an
            // edge from a reachable source.
            std::vector<int> nd = dom[pred[k][0]];
            // Intersecting lists the result by ascending number, while a node with a single
            // predecessor inherits that list's order. The order matters, as the tuples are
            // appended in it.
            for (size_t j = 1; j < pred[k].size(); ++j) {
                std::vector<int> r;
                for (int x = 1; x <= n; ++x)
                    if (has(nd, x) && has(dom[pred[k][j]], x)) r.push_back(x);
                nd = r;
            }
            // The node's own number goes last unless the sets, still full in early passes, already
            // contain it.
            if (!has(nd, k)) nd.push_back(k);
            // Sorted copies are compared, so a mere change of order does not cause another pass.
            std::vector<int> a = nd, b = dom[k];
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            if (a != b) changed = true;
            dom[k] = nd;
        }
    }
    // Tuples are grouped by the dominated node, in search order, with its dominators as sources.
    for (int k = 1; k <= n; ++k)
        for (int d : dom[k]) db.push_back({all[d - 1], dominate, all[k - 1]});
    return {lines, db};
}

TEST_F(Trees, TreeKeepsFirstParentAndReportsInScanOrder) {
    fact("a", "p", "x");
    fact("b", "p", "y");
    fact("c", "q", "x");
    fact("d", "p", "y");
    fact("e", "p", "x");
    fact("f", "p", "x");
    // Both deletions for x precede the one for y, although d p y is stored before e p x: the scan
    // finishes with a p x before it reaches b p y.
    EXPECT_EQ(run("tree p"), "Deleting p " + std::to_string(num("e")) + " " + std::to_string(num("x")) +
                                 "\nDeleting p " + std::to_string(num("f")) + " " + std::to_string(num("x")) +
                                 "\nDeleting p " + std::to_string(num("d")) + " " + std::to_string(num("y")) + "\n");
    EXPECT_EQ(store(), (Lines{"a p x", "b p y", "c q x"}));
    // Each target now has one parent under p, so a second run finds nothing to delete.
    EXPECT_EQ(run("tree p"), "");
    EXPECT_EQ(run("tree nosuch"), "Sorry, nosuch is not a relation\n");
}

TEST_F(Trees, TreeMatchesNestedScan) {
    std::mt19937 rng(7);
    for (int round = 0; round < 30; ++round) {
        cleardb(vx);
        // Round 0 adds no facts, and p would then be refused as not being a relation.
        registerRelation(vx, num("p"));
        randomFacts(rng, 1 + round % 12, 3 * round, {"p", "q"});
        // The reference must read the tuples before the command changes the store.
        auto [lines, after] = referenceTree(tuples(), num("p"), "p");
        EXPECT_EQ(run("tree p"), lines) << round;
        EXPECT_EQ(tuples(), after) << round;
    }
}

TEST_F(Trees, DominationOfTheDiamond) {
    for (auto [s, t] : {std::pair{"artificial_node_n0", "a"}, {"a", "b"}, {"a", "e"}, {"b", "d"}, {"e", "d"}})
        fact(s, "g", t);
    const int start = vx.db.DBSize;
    const std::string pass = "Dealing with node " + std::to_string(num("a")) + " -> 2\nDealing with node " +
                             std::to_string(num("b")) + " -> 3\nDealing with node " + std::to_string(num("e")) +
                             " -> 4\nDealing with node " + std::to_string(num("d")) + " -> 5\n";
    // The first pass already settles the sets: d gets {1,2,3} ∩ {1,2,4} = {1,2} plus itself, 5.
    // The second pass repeats the lines and finds no change.
    EXPECT_EQ(run("createDomination g"), "point  1\npoint 2\npoint 3\npoint 4\npoint 5\n" + pass + pass);
    const Lines all = store();
    // Skips the original edges: store() counts from 0, so index start is the first appended tuple.
    const Lines dominate(all.begin() + start, all.end());
    EXPECT_EQ(dominate, (Lines{"artificial_node_n0 dominate artificial_node_n0", "artificial_node_n0 dominate a",
                               "a dominate a", "artificial_node_n0 dominate b", "a dominate b", "b dominate b",
                               "artificial_node_n0 dominate e", "a dominate e", "e dominate e",
                               "artificial_node_n0 dominate d", "a dominate d", "d dominate d"}));
    EXPECT_TRUE(isRelNum(vx, num("dominate")));
}

TEST_F(Trees, DominationWithoutEntryPointsAndOfANonRelation) {
    fact("a", "g", "b");
    // No edge leaves the root, so it is the sole node and no node lines appear; a and b get no
    // dominators.
    EXPECT_EQ(run("createDomination g"), "point  1\npoint 2\npoint 3\npoint 4\npoint 5\n");
    EXPECT_EQ(store().back(), "artificial_node_n0 dominate artificial_node_n0");
    EXPECT_EQ(run("createDomination h"), "Sorry, h is not a relation\n");
}

TEST_F(Trees, DominationMatchesListAlgorithm) {
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        cleardb(vx);
        const int nodes = 2 + round * 4;  // up to 158 nodes: rows span several words
        // Listing g twice makes about two thirds of the facts g, with h as unrelated tuples in
        // between.
        randomFacts(rng, nodes, nodes * 3, {"g", "g", "h"});
        std::uniform_int_distribution<int> node(1, nodes);
        // One to three edges leave the root; without them the search would find no other node.
        for (int e = 0; e < 1 + round % 3; ++e) fact("artificial_node_n0", "g", "n" + std::to_string(node(rng)));
        auto [lines, after] = referenceDomination(tuples(), num("g"), num("artificial_node_n0"), num("dominate"));
        EXPECT_EQ(run("createDomination g"), lines) << round;
        EXPECT_EQ(tuples(), after) << round;
    }
}

TEST_F(Trees, MakeTreeHangsObjectsBelowSmallestCluster) {
    for (const char* m : {"o", "m1", "m2", "m3", "m4"}) fact("big.ss", "Ytmp", m);
    fact("small.ss", "Ytmp", "o");
    fact("small.ss", "Ytmp", "m5");
    fact("u", "other", "v");
    SetPtr objs = newEmptySet();
    for (const char* o : {"o", "z"}) objs->insertUnique(num(o));
    registerRelation(vx, num("Y"));
    makeTree(vx, *objs, num("Y"), num("Ytmp"), "top");
    // The object o is in both clusters and goes below small.ss, which has 2 members against 5. The
    // larger cluster becomes the parent of the smaller, and z, in no cluster, hangs directly below
    // top. Members such as m1 that are not in objs do not appear.
    EXPECT_EQ(store(), (Lines{"u other v", "small.ss Y o", "big.ss Y small.ss", "top Y big.ss", "top Y z"}));
    EXPECT_FALSE(isRelNum(vx, num("Ytmp")));
}

TEST_F(Trees, MakeTreeGrowsPastAHundredClusters) {
    SetPtr objs = newSingletonSet(num("o"));
    for (int c = 0; c < 150; ++c) {
        const std::string cl = "c" + std::to_string(c);
        // Cluster c has c + 1 members, o and c private ones, so the sizes 1 to 150 are all
        // different and allow just one nesting order.
        for (int k = 0; k <= c; ++k) fact(cl, "Ytmp", k == 0 ? "o" : cl + "_" + std::to_string(k));
    }
    makeTree(vx, *objs, num("Y"), num("Ytmp"), "top");
    const Lines all = store();
    // One tuple for o, 149 links between clusters and one for top make 151. The assertion ends the
    // test before a shorter list could be indexed past its end.
    ASSERT_EQ(all.size(), 151u);
    EXPECT_EQ(all[0], "c0 Y o");
    EXPECT_EQ(all[149], "c149 Y c148");
    EXPECT_EQ(all[150], "top Y c149");
}

}  // namespace
