// Slices, set-driven deletions and addset.
#include "analysis_fixture.h"

namespace {

struct SliceCase {
    const char* line;
    // Facts that must survive, in store order; an empty list means the command deletes everything.
    Lines remaining;
};

class Slices : public AnalysisTest {
protected:
    // Also called by hand between cases, to refill a store that cleardb has emptied.
    void SetUp() override {
        fact("a", "r", "b");
        fact("b", "r", "a");
        fact("a", "calls", "b");
        fact("c", "r", "d");
        fact("b", "r", "c");
        fact("d", "calls", "e");
        setVar("s", {"a"});
        setVar("t", {"b"});
        setVar("ab", {"a", "b"});
        setVar("none", {});
    }
};

TEST_F(Slices, EachRuleKeepsTheRestInOrder) {
    // With ab, delset drops a fact when either end is in the set, so b r c goes too. delsetset
    // looks at direction: a r b goes, b r a stays. slice wants both ends in the set, while wslice
    // also keeps b r c, whose source alone is in it.
    const SliceCase cases[] = {
        {"delset ab", {"c r d", "d calls e"}},
        {"delset none", {"a r b", "b r a", "a calls b", "c r d", "b r c", "d calls e"}},
        {"delsetset s t", {"b r a", "c r d", "b r c", "d calls e"}},
        {"delsetsetkeep s t calls", {"b r a", "a calls b", "c r d", "b r c", "d calls e"}},
        {"slice ab", {"a r b", "b r a", "a calls b"}},
        {"slice none", {}},
        {"wslice ab", {"a r b", "b r a", "a calls b", "b r c"}},
        {"wslice none", {}},
    };
    for (const auto& c : cases) {
        cleardb(vx);
        SetUp();
        EXPECT_EQ(run(c.line), "") << c.line;
        EXPECT_EQ(store(), c.remaining) << c.line;
        // Emptied relations stay registered.
        EXPECT_TRUE(isRelNum(vx, num("calls")) && isRelNum(vx, num("r"))) << c.line;
    }
}

TEST_F(Slices, VerbalReportAndSingletonWord) {
    vx.opt.verbal = true;
    // The facts b r c and c r d touch c, so 6 - 2 = 4 remain; zzz below occurs in no fact and
    // deletes nothing.
    EXPECT_EQ(run("delset c"),
              "***Warning: 'c' is assumed to be singleton set.\nDeleted 2 tuples. DBSize is 4\n");
    EXPECT_EQ(store(), (Lines{"a r b", "b r a", "a calls b", "d calls e"}));
    EXPECT_EQ(run("delset zzz"),
              "***Warning: 'zzz' is assumed to be singleton set.\nDeleted 0 tuples. DBSize is 4\n");
}

TEST_F(Slices, StoreStaysUsableAfterCompaction) {
    run("delset ab");
    // Of the four r facts just c r d is left, and the fact added next must raise the count to 2,
    // so the relation's bookkeeping has to follow the tuples that moved.
    EXPECT_EQ(relCount(vx, num("r")), 1);
    fact("x", "r", "y");
    EXPECT_EQ(relCount(vx, num("r")), 2);
    EXPECT_EQ(store(), (Lines{"c r d", "d calls e", "x r y"}));
}

TEST_F(Slices, ProgressLinesShowNumbers) {
    cleardb(vx);
    // Repeated facts are stored as separate tuples, which gives the scan 2000 steps and so two
    // progress lines, although the empty set deletes nothing.
    for (int i = 0; i < 2000; ++i) fact("a", "r", "b");
    vx.opt.progress = true;
    const std::string n = std::to_string(num("a")) + " " + std::to_string(num("r")) + " " +
                          std::to_string(num("b"));
    EXPECT_EQ(run("delset none"), "    1000 " + n + "\n    2000 " + n + "\n");
}

TEST_F(Slices, Addset) {
    setVar("B", {"b", "x"});
    // An empty third set adds nothing, though a is in ab and missing from B. With s = {a} below, a
    // is appended behind b and x.
    EXPECT_EQ(run("addset ab B none"), "");
    EXPECT_EQ(setOf("B"), (Lines{"b", "x"}));
    EXPECT_EQ(run("addset ab B s"), "");
    EXPECT_EQ(setOf("B"), (Lines{"b", "x", "a"}));
    // A word that is no set variable becomes one.
    EXPECT_EQ(run("addset ab fresh none"), "***Warning: 'fresh' is assumed to be singleton set\n");
    EXPECT_EQ(setOf("fresh"), (Lines{"fresh"}));
}

}  // namespace
