// Unit tests of the name-rewriting commands and `duplicate`.
#include <gtest/gtest.h>

#include <sstream>

#include "interpreter/commands.h"
#include "interpreter/reader.h"
#include "session.h"

namespace {

// Runs the commands that add or strip a prefix or suffix on names, and the duplicate operator,
// against small seeded sessions. A test puts tuples and set variables in place, hands a typed line
// to run, and compares the printed text, the store, the set and the relation registry. All helpers
// work on the session's name table, turning texts into numbers on the way in and back on the way
// out, so expectations read as plain names. Seeding order matters, because store and registry are
// compared in order.
struct Rewriter : TestSession {
    int num(const std::string& s) { return vx.names.nameNum(s); }
    void tuple(const std::string& r, const std::string& s, const std::string& t) {
        // The parameters come as relation, source, target, the order store() prints, while
        // insertDB takes source, relation, target.
        insertDB(vx, num(s), num(r), num(t));
        registerRelation(vx, num(r));
    }
    void set(const std::string& name, std::vector<std::string> elems) {
        auto p = newEmptySet();
        for (const auto& e : elems) p->pushBack(num(e));
        makeSetVar(vx, name, std::move(p));
    }
    std::vector<std::string> setNames(const std::string& name) {
        std::vector<std::string> r;
        for (int n : findSetValue(vx, name)) r.push_back(vx.names.numNameStr(n));
        return r;
    }
    // The store as "rel src trg" lines in store order.
    std::vector<std::string> store() {
        std::vector<std::string> r;
        const TupleStore& db = vx.db;
        // Store positions run from 1 up to and including DBSize.
        for (int i = 1; i <= db.DBSize; ++i)
            r.push_back(vx.names.numNameStr(db.DBRel[i]) + " " + vx.names.numNameStr(db.DBSrc[i]) + " " +
                        vx.names.numNameStr(db.DBTrg[i]));
        return r;
    }
    std::vector<std::string> relations() {
        std::vector<std::string> r;
        for (int n : vx.db.relNames) r.push_back(vx.names.numNameStr(n));
        return r;
    }
};

using V = std::vector<std::string>;

TEST(InterpRewrite, ElementVariantsRewriteTheSetOnly) {
    struct Case {
        std::string line;
        V before, after;
    };
    // A prefix stands before the set operand and a suffix after it. An element without the affix
    // to be stripped is kept as it is, like b.h under delsuffix '.c'.
    const Case cases[] = {
        {"addprefix 'lib/' s", {"a.c", "b.c"}, {"lib/a.c", "lib/b.c"}},
        {"addsuffix s '.o'", {"a", "b"}, {"a.o", "b.o"}},
        {"delsuffix s '.c'", {"a.c", "b.h"}, {"a", "b.h"}},
        {"delprefix 'a' s", {"ab", "b"}, {"b", "b"}},  // both elements stay
        {"addprefix '' s", {"x"}, {"x"}},
    };
    for (const auto& c : cases) {
        Rewriter t;
        t.tuple("calls", "a.c", "b.c");
        t.set("s", c.before);
        EXPECT_EQ(t.run(c.line), "") << c.line;
        EXPECT_EQ(t.setNames("s"), c.after) << c.line;
        // a.c and b.c are set elements in some cases and tuple ends in all. The set must receive
        // other name numbers; changing the text behind a number would alter this tuple too.
        EXPECT_EQ(t.store(), V{"calls a.c b.c"}) << c.line;
    }
}

TEST(InterpRewrite, EndVariantsTouchOnlyTheListedRelations) {
    Rewriter t;
    t.tuple("includes", "/usr/a", "x");
    t.tuple("calls", "/usr/a", "x");
    t.tuple("calls", "b", "y");
    t.tuple("includes", "c", "z");
    t.set("inc", {"includes"});
    t.set("cal", {"calls"});
    // The operand set lists relations, not the names to change: x becomes x.h in the includes
    // tuple, while the calls tuple with the same target keeps x.
    t.run("addsuffixtrg inc '.h'");
    t.run("delprefixsrc '/usr/' cal");
    EXPECT_EQ(t.store(), (V{"includes /usr/a x.h", "calls a x", "calls b y", "includes c z.h"}));
    t.run("delsuffixtrg inc '.h'");
    t.run("addprefixsrc 'p_' inc");
    EXPECT_EQ(t.store(), (V{"includes p_/usr/a x", "calls a x", "calls b y", "includes p_c z"}));
}

TEST(InterpRewrite, RelationVariantsMoveTuplesAndTheRegistry) {
    Rewriter t;
    t.tuple("calls", "a", "b");
    t.tuple("uses", "a", "c");
    t.tuple("calls", "b", "c");
    t.set("s", {"calls"});
    t.run("addprefixrel 'old_' s");
    EXPECT_EQ(t.store(), (V{"old_calls a b", "uses a c", "old_calls b c"}));
    // The tuples keep their store positions, but the registry drops calls and appends old_calls,
    // which therefore comes after uses.
    EXPECT_EQ(t.relations(), (V{"uses", "old_calls"}));
    EXPECT_EQ(t.setNames("s"), V{"calls"});  // the set only names relations
    EXPECT_EQ(relCount(t.vx, t.num("old_calls")), 2);
    EXPECT_EQ(relCount(t.vx, t.num("calls")), 0);

    t.set("none", {"uses", "old_calls"});
    // Neither relation starts with x_, so both map to themselves. That must count as no rename, or
    // they could lose their place in the registry or their tuples.
    t.run("delprefixrel 'x_' none");
    EXPECT_EQ(t.relations(), (V{"uses", "old_calls"}));
    t.run("addsuffixrel none ''");
    EXPECT_EQ(t.relations(), (V{"uses", "old_calls"}));
}

// A later rename also moves the tuples an earlier one brought in; with progress lines the
// store is walked once per relation, without them the renames are applied together.
TEST(InterpRewrite, ChainedRenamesAgreeWithAndWithoutProgress) {
    V results[2];
    for (int progress = 0; progress < 2; ++progress) {
        Rewriter t;
        t.vx.opt.progress = progress;
        t.tuple("x_x_a", "1", "2");
        t.tuple("x_a", "3", "4");
        t.tuple("x_b", "5", "6");
        t.set("s", {"x_x_a", "x_a", "x_b"});
        // Traced in set order: x_x_a becomes x_a, then x_a becomes a and takes both tuples along,
        // then x_b becomes b. Renaming each tuple just once would leave the first one at x_a.
        t.run("delprefixrel 'x_' s");
        results[progress] = t.store();
        EXPECT_EQ(t.relations(), (V{"a", "b"}));
        EXPECT_EQ(relCount(t.vx, t.num("a")), 2);
    }
    EXPECT_EQ(results[0], (V{"a 1 2", "a 3 4", "b 5 6"}));
    EXPECT_EQ(results[0], results[1]);
}

TEST(InterpRewrite, TooLongNamesAreLeftWithAMessage) {
    Rewriter t;
    // The longest name has 4095 characters, so 4090 leave room for five more: the six of 'abcdef'
    // would make 4096.
    const std::string longName(4090, 'n');
    t.tuple("r", longName, "b");
    t.set("s", {longName, "b"});
    t.set("rels", {"r"});
    EXPECT_EQ(t.run("addprefix 'abcdef' s"),
              "***Cannot add prefix 'abcdef to '" + longName + "' because string too long\n");
    // A refused element stays in the set unchanged, and the elements after it are still rewritten.
    EXPECT_EQ(t.setNames("s"), (V{longName, "abcdefb"}));
    EXPECT_EQ(t.run("addsuffix s 'abcde'"), "");  // 4095 characters still fit
    EXPECT_EQ(t.run("addsuffixsrc rels 'abcdef'"),
              "***Cannot catenate 'abcdef to '" + longName + "' because string too long\n");
    EXPECT_EQ(t.store(), V{"r " + longName + " b"});
}

TEST(InterpRewrite, ProgressLines) {
    Rewriter t;
    t.vx.opt.progress = true;
    std::vector<std::string> elems;
    for (int i = 1; i <= 1000; ++i) elems.push_back("e" + std::to_string(i));
    t.set("s", elems);
    // The progress line shows the element's old name, e1000 and not e1000.x.
    EXPECT_EQ(t.run("addsuffix s '.x'"), "    1000 e1000\n");
    // Only the last tuple belongs to r, so the 1000 in the expected line is its store position,
    // not a count of rewritten tuples.
    for (int i = 1; i <= 1000; ++i) t.tuple(i == 1000 ? "r" : "q", "a", "b");
    t.set("rels", {"r"});
    const int r = t.num("r"), a = t.num("a"), b = t.num("b");
    // Interning pa beforehand fixes its number, so the expected line can be built before the
    // command runs. The line shows the source after the rewrite.
    const int pa = t.num("pa");
    char line[80];
    std::snprintf(line, sizeof line, " 1000 %8d %14d %d\n", r, pa, b);
    EXPECT_EQ(t.run("addprefixsrc 'p' rels"), line);
    (void)a;
}

TEST(InterpRewrite, NeedsASetVariableAsSetOperand) {
    Rewriter t;
    EXPECT_FALSE(isRewriteCommand(t.vx, {"addprefix", "'p'", "s"}));
    // Recognition depends on the session as well as the words: the same line is refused before s
    // is a set variable and accepted after.
    t.set("s", {"a"});
    EXPECT_TRUE(isRewriteCommand(t.vx, {"addprefix", "'p'", "s"}));
    EXPECT_FALSE(isRewriteCommand(t.vx, {"addprefix", "s", "'p'"}));
    EXPECT_TRUE(isRewriteCommand(t.vx, {"addsuffix", "s", "'p'"}));
    EXPECT_FALSE(isRewriteCommand(t.vx, {"addsuffix", "s", "'p'", "x"}));
    // An unquoted affix is taken as a literal, with the warning.
    EXPECT_EQ(t.run("addprefix p s"), "***Warning: Treating 'p' as a string literal\n");
    EXPECT_EQ(t.setNames("s"), V{"pa"});
}

TEST(InterpDuplicate, CopiesElementsWithTheirTuples) {
    Rewriter t;
    t.tuple("r", "a", "b");
    t.tuple("r", "c", "a");
    t.set("x", {"a"});
    EXPECT_EQ(t.run("s := duplicate x"), "");
    // Copies are appended behind the originals, with a.dup at whichever end held a.
    EXPECT_EQ(t.store(), (V{"r a b", "r c a", "r a.dup b", "r c a.dup"}));
    EXPECT_EQ(t.setNames("s"), V{"a.dup"});
    EXPECT_EQ(t.relations(), V{"r"});
}

TEST(InterpDuplicate, LaterElementsSeeEarlierCopies) {
    Rewriter t;
    t.tuple("r", "a", "b");
    t.tuple("r", "b", "b");
    t.tuple("q", "z", "z");
    t.set("x", {"a", "b"});
    EXPECT_EQ(t.run("s = duplicate x"), "***Please replace = by :=\n");
    // Copying a adds r a.dup b. Copying b then walks that tuple as well, giving r a.dup b.dup at
    // the end; r b b has both ends replaced in a single copy, and q z z is left alone.
    EXPECT_EQ(t.store(), (V{"r a b", "r b b", "q z z", "r a.dup b", "r a b.dup", "r b.dup b.dup",
                            "r a.dup b.dup"}));
    EXPECT_EQ(t.setNames("s"), (V{"a.dup", "b.dup"}));
}

TEST(InterpDuplicate, SingletonAndTooLongElements) {
    Rewriter t;
    t.tuple("r", "a", "b");
    EXPECT_EQ(t.run("s := duplicate b"), "***Warning: 'b' is assumed to be singleton set.\n");
    EXPECT_EQ(t.store(), (V{"r a b", "r a b.dup"}));
    // With the four characters of .dup this makes 4096, one too many. The element is skipped with
    // a message and a is still duplicated.
    const std::string longName(4092, 'n');
    t.set("x", {longName, "a"});
    EXPECT_EQ(t.run("s := duplicate x"), "***Cannot duplicate '" + longName + "' because string too long\n");
    EXPECT_EQ(t.setNames("s"), V{"a.dup"});
}

}  // namespace
