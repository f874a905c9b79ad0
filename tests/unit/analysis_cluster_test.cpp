// Covered sets, clustering and adoption.
#include "analysis_fixture.h"

namespace {

// Checks what coveredSet, interface_count and the cluster and adopt commands return, print and
// leave in the store, using small fact bases built one tuple at a time. Cover calls coveredSet
// directly, while Adopt and the cluster tests go through run, which clears the output before it
// dispatches a command. Expected lists are compared in order, so the sequence of fact and setVar
// calls is part of a test. GoogleTest builds a new fixture for each test, so no facts carry over.
class Cover : public AnalysisTest {
protected:
    Lines cover(const std::vector<std::string>& covering) {
        SetPtr s = newEmptySet();
        for (const auto& e : covering) s->insertUnique(num(e));
        return names(*coveredSet(vx, *s, "r"));
    }
};

// e is used by b, which is inside, but also by d, which is outside, so only b joins a.
TEST_F(Cover, EntityUsedFromOutsideStaysOut) {
    fact("a", "r", "b");
    fact("b", "r", "e");
    fact("d", "r", "e");
    EXPECT_EQ(cover({"a"}), (Lines{"a", "b"}));
    EXPECT_EQ(take(), "    Make covered set for\n        a\n");
}

TEST_F(Cover, EntityUsedFromInsideJoinsLater) {
    fact("a", "r", "b");
    fact("a", "r", "e");
    fact("b", "r", "e");
    EXPECT_EQ(cover({"a"}), (Lines{"a", "b", "e"}));
}

TEST_F(Cover, DroppedCandidateTakesItsUsersAlong) {
    // c is used from x outside; b is used from c, so b goes too although a also uses it.
    fact("a", "r", "b");
    fact("a", "r", "c");
    fact("c", "r", "b");
    fact("x", "r", "c");
    EXPECT_EQ(cover({"a"}), (Lines{"a"}));
}

// z is first named before y, and y before w, so they join in that order rather than
// alphabetically. w comes last although its user q leads the covering set, which shows that
// candidates are not grouped by the element that uses them.
TEST_F(Cover, CandidatesJoinInNameNumberOrderAfterTheCoveringSet) {
    num("q");
    fact("a", "r", "z");
    fact("a", "r", "y");
    fact("q", "r", "w");
    EXPECT_EQ(cover({"q", "a"}), (Lines{"q", "a", "z", "y", "w"}));
    EXPECT_EQ(take(), "    Make covered set for\n        q,\n        a\n");
}

TEST_F(Cover, CommandAssignsAndAcceptsEquals) {
    fact("a", "r", "b");
    fact("%p", "r", "a");
    setVar("X", {"a"});
    EXPECT_EQ(run("S := cover X r"), "    Make covered set for\n        a\n");
    // %p uses a from outside, yet a stays because it belongs to the covering set itself.
    EXPECT_EQ(setOf("S"), (Lines{"a", "b"}));
    // The banner prints names in their printable form.
    EXPECT_EQ(run("S = cover %p r"), "***Please replace = by :=\n***Warning: '%p' is assumed to be singleton set.\n"
                                     "    Make covered set for\n        P_p\n");
    EXPECT_EQ(setOf("S"), (Lines{"%p", "a", "b"}));
}

// a is the only possible user of c inside, but d uses c too, so a covers just itself; b has no
// facts at all. Both are therefore placed directly under root, without a .ss cluster between.
TEST_F(AnalysisTest, ClusterOfLoners) {
    fact("a", "r", "c");
    fact("d", "r", "c");
    setVar("X", {"a", "b"});
    setVar("Z", {"root"});
    EXPECT_EQ(run("cluster X r T Z"), "    Make covered set for\n        a\n    Make covered set for\n        b\n");
    EXPECT_EQ(store(), (Lines{"a r c", "d r c", "root T a", "root T b"}));
    EXPECT_TRUE(isRelNum(vx, num("T")));
    EXPECT_FALSE(isRelNum(vx, num("Ttmp")));
}

TEST_F(AnalysisTest, ClusterNestsSmallClustersInLargeOnes) {
    // f0 covers itself, c1..c20 and d1 (22 entities): a cluster whose members may still
    // form their own; c1 with d1 forms one inside it.
    setVar("X", {"f0"});
    for (int k = 1; k <= 20; ++k) {
        fact("f0", "r", "c" + std::to_string(k));
        findSetValue(vx, "X").insertUnique(num("c" + std::to_string(k)));
    }
    fact("c1", "r", "d1");
    findSetValue(vx, "X").insertUnique(num("d1"));
    setVar("Z", {"top"});
    run("cluster X r T Z");
    const Lines all = store();
    // Skips the 21 facts stored above, 20 from f0 and one from c1, leaving the tuples that cluster
    // appended.
    const Lines tree(all.begin() + 21, all.end());
    // Repeated tuples are expected: for each entity the list holds its own tuple and then the
    // chain up to top again. That makes 5 tuples for f0 and c1, 19 * 2 for c2 to c20 and 3 for d1,
    // 46 in all.
    Lines want{"f0.ss T f0", "top T f0.ss", "c1.ss T c1", "f0.ss T c1.ss", "top T f0.ss"};
    for (int k = 2; k <= 20; ++k) {
        want.push_back("f0.ss T c" + std::to_string(k));
        want.push_back("top T f0.ss");
    }
    for (const char* s : {"c1.ss T d1", "f0.ss T c1.ss", "top T f0.ss"}) want.push_back(s);
    EXPECT_EQ(tree, want);
}

// The refusal has to come before any change: no tuple is added and T is not registered.
TEST_F(AnalysisTest, ClusterRefusesAnEmptyRootSet) {
    fact("a", "r", "b");
    setVar("X", {"a"});
    setVar("Z", {});
    EXPECT_EQ(run("cluster X r T Z"), "***Error: cluster needs a root: the set 'Z' is empty\n");
    EXPECT_EQ(store(), (Lines{"a r b"}));
    EXPECT_FALSE(isRelNum(vx, num("T")));
}

class Adopt : public AnalysisTest {
protected:
    void SetUp() override {
        for (const char* c : {"o1", "x1", "x2"}) fact("sysA.ss", "contain", c);
        for (const char* c : {"o2", "y1"}) fact("small.ss", "contain", c);
        for (const char* c : {"o3", "z1", "z2"}) fact("support.ss", "contain", c);
        fact("netss", "prefix", "net_");
        // B.ss and C.ss each use two of the four voters, which makes the tie that Cases relies on.
        // D.ss uses only an entity outside the voters.
        fact("B.ss", "uses", "s1");
        fact("C.ss", "uses", "s2");
        fact("C.ss", "uses", "s3");
        fact("B.ss", "uses", "s4");
        fact("D.ss", "uses", "other");
        setVar("voters", {"s1", "s2", "s3", "s4"});
        setVar("nobody", {});
        setVar("prefixes", {"net_", "lib_"});
    }
    // Output and result of adopting `orphan` with the given candidates and prefixes.
    std::pair<std::string, Lines> adopt(const std::string& orphan, const std::string& S, const std::string& P) {
        setVar("O", {orphan});
        const std::string o = run("N := adopt O uses " + S + " " + P);
        return {o, setOf("N")};
    }
};

TEST_F(Adopt, Cases) {
    struct Case {
        const char *orphan, *S, *P, *output, *parent;
    } cases[] = {
        {"lonely", "nobody", "nobody", "", "REFUGEES.ss"},
        {"lonely", "voters", "nobody", "", "B.ss"},  // 2 votes each: B's came first
        {"o2", "voters", "nobody", "", "small.ss"},  // a parent of two stays
        {"o3", "voters", "nobody", "", "support.ss"},
        {"o1", "nobody", "nobody", "toplevel\n", "sysA.ss"},
        {"net_x", "nobody", "prefixes", "", "netss"},
        {"lib_x", "voters", "prefixes", "", "B.ss"},  // prefix nobody claims: the vote decides
        {"net_", "nobody", "prefixes", "", "REFUGEES.ss"},  // a prefix must be shorter than the name
    };
    // The rows share one fact base, and O and N are assigned anew for each; the streamed orphan
    // name tells which row failed.
    for (const auto& c : cases) {
        auto [output, parent] = adopt(c.orphan, c.S, c.P);
        EXPECT_EQ(output, c.output) << c.orphan;
        EXPECT_EQ(parent, Lines{c.parent}) << c.orphan;
    }
}

// Only x1 is used from outside sysA.ss, so the interface counts 1 with o1 and 1 without it.
TEST_F(Adopt, StaysWhenLeavingWouldNotShrinkTheInterface) {
    fact("ext", "useproc", "x1");
    auto [output, parent] = adopt("o1", "voters", "nobody");
    EXPECT_EQ(output,
              "***Warning: 'sysA.ss' is assumed to be singleton set\n***Warning: 'o1' is assumed to be singleton set\n"
              "interface\n");
    EXPECT_EQ(parent, Lines{"sysA.ss"});
}

// Here both o1 and x1 are used from outside, so leaving takes the interface from 2 to 1, and the
// vote then picks B.ss.
TEST_F(Adopt, MovesWhenLeavingShrinksTheInterface) {
    fact("ext", "usevar", "o1");
    fact("ext", "useproc", "x1");
    auto [output, parent] = adopt("o1", "voters", "nobody");
    EXPECT_EQ(output,
              "***Warning: 'sysA.ss' is assumed to be singleton set\n***Warning: 'o1' is assumed to be singleton set\n");
    EXPECT_EQ(parent, Lines{"B.ss"});
}

TEST_F(Adopt, MoreVotersThanCandidates) {
    setVar("one", {"s1"});
    for (int k = 0; k < 5; ++k) fact("v" + std::to_string(k) + ".ss", "uses", "s1");
    // A second, identical tuple gives v3.ss two votes from s1, against one for each other user,
    // B.ss included.
    fact("v3.ss", "uses", "s1");
    auto [output, parent] = adopt("lonely", "one", "nobody");
    EXPECT_EQ(parent, Lines{"v3.ss"});
}

TEST_F(Adopt, RefusesAnEmptyOrphanSet) {
    EXPECT_EQ(run("N := adopt nobody uses voters nobody"), "***Error: adopt needs an orphan: the set 'nobody' is empty\n");
    EXPECT_FALSE(isSetVar(vx, "N"));
}

TEST_F(AnalysisTest, InterfaceCount) {
    fact("x", "useproc", "a");
    fact("y", "usevar", "a");
    fact("b", "useproc", "c");
    fact("x", "calls", "b");
    fact("x", "usevar", "b");
    // a has two outside users and b is reached by two tuples from x, yet each counts once.
    SetPtr s = newEmptySet();
    for (const char* e : {"a", "b", "c"}) s->insertUnique(num(e));
    EXPECT_EQ(interface_count(vx, *s), 2);  // a and b; c is used from inside
}

}  // namespace
