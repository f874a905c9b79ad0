// Projection, set algebra, relations built from sets (R - ID, s1 X s2) and relation printing.
#include "engine_fixture.h"
#include "factbase/tuplestore.h"

// Both projections run over one small store with optimize on and off. The names are interned and
// loaded so that name-number order, the set's order and store order differ, which shows which of
// them decides the result.
TEST_F(EngineTest, ProjectionOrderWithAndWithoutOptimize) {
    intern("z y x");  // name-number order z < y < x
    load("r a x  r c z  r c y  r b q  r a z");
    const Set s = set("c a");
    vx.opt.optimize = true;
    // From a and c the targets are x, z, y and z again; with optimize on they come out by name
    // number, with z listed once.
    EXPECT_EQ(str(*srcDotRel(vx, s, "r")), "z y x");
    EXPECT_EQ(str(*relDotTrg(vx, "r", set("x z"))), "a c");
    vx.opt.optimize = false;
    // Member by member in the set's order, each member's tuples in store order.
    EXPECT_EQ(str(*srcDotRel(vx, s, "r")), "z y x");
    // With a first, its x and z lead, and c adds just y because z is already there. The set with c
    // first gave z and y from c, then x from a.
    EXPECT_EQ(str(*srcDotRel(vx, set("a c"), "r")), "x z y");
    EXPECT_EQ(str(*relDotTrg(vx, "r", set("x z"))), "a c");
    EXPECT_EQ(take(), "");
}

// An empty set gives an empty result without a message. A name that is no relation also gives an
// empty result but reports itself once, in either optimize mode.
TEST_F(EngineTest, ProjectionOfEmptySetAndThroughANonRelation) {
    load("r a b");
    for (bool opt : {true, false}) {
        vx.opt.optimize = opt;
        EXPECT_TRUE(srcDotRel(vx, Set(), "r")->empty());
        EXPECT_TRUE(relDotTrg(vx, "nope", set("a"))->empty());
        EXPECT_EQ(take(), "***Sorry, 'nope' is not a relation\n");
    }
}

TEST_F(EngineTest, ProjectionOverflowTruncatesUnlessNoLimits) {
    std::string trips;
    // All targets are distinct and share the source a, two more than the limit of 50,000.
    for (int i = 0; i < 50002; ++i) trips += "r a n" + std::to_string(i) + ' ';
    load(trips);
    // Interning this many names announces growth of the name table; that text is dropped so that
    // the check below sees the overflow message alone.
    take();
    const SetPtr cut = srcDotRel(vx, set("a"), "r");
    // The first 50,000 targets are kept, n0 to n49999, and the last two are left out.
    EXPECT_EQ(cut->size(), 50000);
    EXPECT_EQ(vx.names.numNameStr(cut->at(49999)), "n49999");
    EXPECT_EQ(take(),
              "***Error: Vexa set overflow. Increase 'shortListMax' beyond 50000\n"
              "***Hint: 'option nolimits' lifts this limit\n");
    vx.opt.noLimits = true;
    EXPECT_EQ(srcDotRel(vx, set("a"), "r")->size(), 50002);
    EXPECT_EQ(take(), "");
}

TEST_F(EngineTest, SetAlgebraByNameNumber) {
    // Gives c the lowest number and a the highest, so a result in name-number order runs against
    // the alphabet.
    intern("c b a");
    struct Case {
        const char *l, *op, *r, *want;
    };
    const Case cases[] = {
        {"a b", "+", "b c", "c b a"}, {"a b", "^", "b c", "b"}, {"a b", "-", "b c", "a"},
        {"a c", "+", "", "c a"},      {"", "^", "a", ""},       {"a b c", "-", "", "c b a"},
    };
    for (const Case& c : cases) {
        Set left = set(c.l);
        const Set right = set(c.r);
        const std::string op = c.op;
        // The operation writes its result into the left operand and returns a reference to that
        // same set, so each case builds a left set of its own, while the right one can be const.
        Set& res = op == "+" ? setAdd(vx, left, right) : op == "^" ? setIntersect(vx, left, right)
                                                                    : setSubtract(vx, left, right);
        EXPECT_EQ(&res, &left);
        EXPECT_EQ(str(left), c.want) << c.l << c.op << c.r;
    }
}

TEST_F(EngineTest, SetUnionOverflow) {
    Set l, r;
    // The names are distinct, so plain pushBack leaves no repeats in the set.
    for (int i = 0; i < 30000; ++i) l.pushBack(n("l" + std::to_string(i)));
    for (int i = 0; i < 30000; ++i) r.pushBack(n("r" + std::to_string(i)));
    // setAdd overwrites its left operand, so the run without limits needs a copy taken before the
    // first run.
    Set l2 = l;
    take();
    setAdd(vx, l, r);
    EXPECT_EQ(l.size(), 50000);
    // The l names were interned first and have the lower numbers, so all 30,000 stay and the cut
    // leaves room for r0 to r19999.
    EXPECT_EQ(vx.names.numNameStr(l.at(49999)), "r19999");
    EXPECT_EQ(take(),
              "***Error: Vexa name table overflow. Increase shortListMax beyond 50000\n"
              "***Hint: 'option nolimits' lifts this limit\n");
    vx.opt.noLimits = true;
    EXPECT_EQ(setAdd(vx, l2, r).size(), 60000);
    EXPECT_EQ(take(), "");
}

TEST_F(EngineTest, SetComparisonsAndEquality) {
    struct Case {
        const char *l, *op, *r;
        bool want;
    };
    // Membership counts, not order, so a b equals b a. The sets a c and a b have the same size but
    // neither contains the other: ~= holds and <= fails.
    const Case cases[] = {
        {"a", "<", "a b", true},     {"a b", "<", "a b", false}, {"a b", "<=", "a b", true},
        {"a b", "~=", "b a", false}, {"a b", "==", "b a", true}, {"a b", "=", "a", false},
        {"a b", ">", "a", true},     {"a", ">=", "a b", false},  {"a c", "~=", "a b", true},
        {"", "==", "", true},        {"", "<", "a", true},       {"a c", "<=", "a b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(setComparison(vx, c.op, set(c.l), set(c.r)), c.want) << c.l << c.op << c.r;
    EXPECT_TRUE(equalSets(set("a b"), set("b a")));
    // The extra member is tried on each side, since a containment test in one direction would
    // accept one of these two.
    EXPECT_FALSE(equalSets(set("a b"), set("a")));
    EXPECT_FALSE(equalSets(set("a"), set("a b")));
}

TEST_F(EngineTest, SubsetsByPrefixAndSuffixKeepOrder) {
    // The name $ is shorter than the pattern and matches neither way; $_ is the whole pattern and
    // matches both ways.
    const Set s = set("$_x ab $ x$_ $_");
    EXPECT_EQ(str(*subsetWithPrefix(vx, "$_", s)), "$_x $_");
    EXPECT_EQ(str(*subsetWithSuffix(vx, "$_", s)), "x$_ $_");
    EXPECT_EQ(str(*subsetWithSuffix(vx, "", s)), "$_x ab $ x$_ $_");
}

TEST_F(EngineTest, SubtractIdentity) {
    load("r a a  r a b  r a b  q b b");
    vx.opt.verbal = true;
    take();
    assignRelSubtractID(vx, "t", "r");
    // The a>a tuple goes and both copies of a>b stay, as this subtraction removes no repeats. Four
    // loaded tuples and these two make the 6 in the message.
    EXPECT_EQ(rel("t"), "a>b a>b");
    EXPECT_EQ(take(), "Added 2 tuples for t. DBSize is 6\n");
    assignRelSubtractID(vx, "u", "q");
    // q holds just b>b, so nothing is left, yet the target still becomes a relation.
    EXPECT_TRUE(isRelNum(vx, n("u")));
    EXPECT_EQ(rel("u"), "");
    take();

    std::string trips;
    for (int i = 0; i < 1000; ++i) trips += "big s" + std::to_string(i) + " t" + std::to_string(i) + ' ';
    load(trips);
    vx.opt.verbal = false;
    vx.opt.progress = true;
    assignRelSubtractID(vx, "big", "big");  // into its own operand: copies, not read back
    // The progress line names the target before the source.
    EXPECT_EQ(take(), "    1000 t999 s999\n");
    // The 1,000 loaded tuples and one copy of each; reading the copies back would go past 2,000.
    EXPECT_EQ(relCount(vx, n("big")), 2000);
}

TEST_F(EngineTest, CrossProduct) {
    load("r x y");
    vx.opt.verbal = true;
    take();
    addCrossProduct(vx, set("a b"), n("x"), set("c"));
    EXPECT_EQ(rel("x"), "a>c b>c");
    EXPECT_EQ(take(), "Added 2 tuples.  DBSize is 3\n");
    // An empty operand appends nothing, but e is still registered and the count is still printed.
    addCrossProduct(vx, set("a"), n("e"), Set());
    EXPECT_TRUE(isRelNum(vx, n("e")));
    EXPECT_EQ(take(), "Added 0 tuples.  DBSize is 3\n");
}

TEST_F(EngineTest, PrintRelation) {
    // Sources are padded to 14 characters; a longer one is printed in full and pushes its target
    // to the right. The q tuple in between is neither printed nor counted.
    load("calls main helper  other q q  calls a_name_longer_than_14 x");
    putRel(vx, "calls");
    EXPECT_EQ(take(),
              "Relation calls:\n"
              "    main           helper\n"
              "    a_name_longer_than_14 x\n"
              "        2 tuples\n");
    // Registered without tuples. putRel leaves this name out of the heading, while putRelSample
    // prints the similar tmp#1.
    registerRelation(vx, n("tmp#3"));
    putRel(vx, "tmp#3");
    EXPECT_EQ(take(), "Relation:\n    Relation is empty\n");
}

TEST_F(EngineTest, PrintRelationSample) {
    load("r a 1  q z z  r b 2  r c 3  r d 4  r e 5");
    // The numbers are the first tuple to show, counted from 1 within the relation, and the most to
    // show. The q tuple does not count, so 3 means c, although c is fourth in the store.
    putRelSample(vx, "r", 3, 2);
    EXPECT_EQ(take(), "Relation r:\n    c              3\n    d              4\n        Sampled 2 of 5 tuples\n");
    putRelSample(vx, "r", 5, 10);
    EXPECT_EQ(take(), "Relation r:\n    e              5\n        Sampled 1 of 5 tuples\n");
    // A start past the end still prints the heading and the total, unlike a relation without
    // tuples, which gets its own text.
    putRelSample(vx, "r", 9, 10);
    EXPECT_EQ(take(), "Relation r:\n        Sampled 0 of 5 tuples\n");
    registerRelation(vx, n("tmp#1"));
    putRelSample(vx, "tmp#1", 1, 10);
    EXPECT_EQ(take(), "Relation tmp#1:\n    Relation is empty\n");
}
