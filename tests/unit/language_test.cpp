// Expression language: parser grouping, value forms, statements, temporaries and the
// relation scans, driven through the command dispatcher as a user types them.
#include <gtest/gtest.h>

#include <sstream>

#include "factbase/tuplestore.h"
#include "interpreter/commandloop.h"
#include "interpreter/reader.h"
#include "language/assignments.h"
#include "language/values.h"
#include "session.h"

namespace {

// Types statements into a session and compares what they print with the variables, sets and
// relations left behind. Table-driven tests give each line a session of its own, while the others
// keep one session to follow state from statement to statement. Tests that need relations seed the
// store first, and since results are compared in store order, the order of seeding is part of the
// expectation. A few tests bypass the typed line and hand ready-made words to assignOpCommands.
struct Fresh : TestSession {
    void fact(const char* src, const char* rel, const char* trg) {
        const int s = vx.names.nameNum(src), r = vx.names.nameNum(rel), t = vx.names.nameNum(trg);
        insertDB(vx, s, r, t);
        registerRelation(vx, r);
    }
    // The tuples of a relation as "src>trg" in store order.
    std::string tuples(const char* rel) {
        std::string s;
        // relPositions yields the places of the relation's tuples in the store, so repeated tuples
        // show up repeatedly.
        for (int p : relPositions(vx, vx.names.nameNum(rel)))
            s += std::string(s.empty() ? "" : " ") + vx.names.numNameStr(vx.db.DBSrc[p]) + ">" +
                 vx.names.numNameStr(vx.db.DBTrg[p]);
        return s;
    }
    std::string str(const char* var) {
        // The marker keeps an unassigned variable apart from one holding an empty text, and the
        // value is looked up only once the variable is known to exist.
        return isSTRINGVar(vx, var) ? findSTRINGValue(vx, var) : "<none>";
    }
    std::string set(const char* var) {
        if (!isSetVar(vx, var)) return "<none>";
        std::string s;
        for (int e : findSetValue(vx, var)) s += std::string(s.empty() ? "" : " ") + vx.names.numNameStr(e);
        return s;
    }
    bool anyTempRelation() {
        // Walks the registry, so a leftover temporary is found even when it has no tuples.
        for (int r : vx.db.relNames)
            if (isTempName(vx.names.numName(r))) return true;
        return false;
    }
};

struct Case {
    const char* line;
    const char* printed;
};

void expectPrinted(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // A new session per case restarts the numbering of temporaries, which is why expected
        // messages can name tmp#1 to tmp#3.
        Fresh f;
        EXPECT_EQ(f.run(c.line), c.printed) << c.line;
    }
}

}  // namespace

TEST(Parser, PrecedenceAndAssociativity) {
    // The two and/or cases tell the groupings apart: false and (true or true) is false, where
    // (false and true) or true would be true; likewise (true or false) and false is false, where
    // true or (false and false) would be true.
    expectPrinted({
        {"10 - 3 - 2", "    5\n"},           // (10 - 3) - 2
        {"2 + 3 * 4", "    14\n"},
        {"( 2 + 3 ) * 4", "    20\n"},
        {"16 / 4 / 2", "    2\n"},
        {"false and true or true", "    false\n"},  // and binds more loosely than or
        {"true or false and false", "    false\n"},
        {"1 + 1 == 2", "    true\n"},
        {"not false and true", "    true\n"},
        {"# { 'a' } + 1", "    2\n"},
    });
}

TEST(Parser, MissingParenthesisAndLeftoverWords) {
    // Errors do not undo the evaluation: a missing parenthesis is reported and the sum still
    // printed, and leftover words are reported after the value of the part that did parse.
    expectPrinted({
        {"( 1 + 2", "***Syntax error: Missing ')' in: ( 1 + 2 \n    3\n"},
        {"1 2", "    1\n***Syntax Error in Vexa command: 1 2 \n"},
        {"( 1 ) )", "    1\n***Syntax Error in Vexa command: ( 1 ) ) \n"},
    });
}

TEST(Parser, TemporariesCountAcrossStatements) {
    Fresh f;
    f.run("2 + 3");
    // One temporary for each operand and one for the sum.
    EXPECT_EQ(f.vx.tempCount, 3);
    f.run("x := 2 + 3");
    // The counter runs on from 3 instead of restarting with the statement.
    EXPECT_EQ(f.vx.tempCount, 6);
    // Temporary sets and strings are gone at the end of each statement.
    for (const auto& v : f.vx.vars.STRINGVars) EXPECT_FALSE(isTempName(v.STRINGName)) << v.STRINGName;
    EXPECT_TRUE(f.vx.vars.setVars.empty());
    EXPECT_EQ(f.str("x"), "5");
}

TEST(Numbers, ArithmeticAndItsFailures) {
    // Division by zero with / gives +Inf or NaN, while div and mod refuse it. The integer limit
    // applies to the result, not the operands: 10000000000 div 2 would be 5000000000 and is
    // refused, but 10000000001 mod 2 is 1 and passes.
    expectPrinted({
        {"7 div 2", "    3\n"},
        {"7 mod 2", "    1\n"},
        {"7 / 2", "    3.5\n"},
        {"1 / 3", "    0.333333\n"},
        {"2 - 5", "    -3\n"},
        {"1000000 * 1.234567", "    1.234567e6\n"},
        {"1 / 0", "    +Inf\n"},
        {"0 / 0", "    NaN\n"},
        {"7.5 mod 2", "    1.5\n"},
        {"3.50 + 0", "    3.5\n"},
        // A refused value is neither printed nor assigned: no stand-in after the reason.
        {"1 div 0", "***Error: Division by zero in 'div'\n***Bad command:  tmp#3 = tmp#1 div tmp#2\n"},
        {"1 mod 0", "***Error: Division by zero in 'mod'\n***Bad command:  tmp#3 = tmp#1 mod tmp#2\n"},
        {"10000000000 div 2", "***Error: Quotient of 'div' beyond 2147483647\n***Bad command:  tmp#3 = tmp#1 div tmp#2\n"},
        {"10000000001 mod 2", "    1\n"},
        {". + 1",
         "***Error: Bad number: '.'\n***Bad command:  tmp#3 = tmp#1 + tmp#2\nLiteral value: tmp#3\n"
         "***Sorry, bad command: . + 1 \n"},
        {"1.2.3 < 2",
         "***Error: Bad number: '1.2.3'\n***Bad command:  tmp#3 = tmp#1 < tmp#2\nLiteral value: tmp#3\n"
         "***Sorry, bad command: 1.2.3 < 2 \n"},
    });
}

TEST(Numbers, NegativeResultIsNoLongerANumber) {
    Fresh f;
    f.run("n := 2 - 5");
    EXPECT_EQ(f.str("n"), "-3");
    // -3 + 1 is then a set union of two singleton sets, not arithmetic.
    EXPECT_TRUE(f.run("n + 1").starts_with("***Warning: '-3' is assumed to be singleton set\n"));
}

TEST(Comparisons, NumbersTextsAndBooleans) {
    // The number cases would come out differently as text: '10' sorts before '9', and 2 differs
    // from 2.0. A text that is the beginning of another counts as the smaller one.
    expectPrinted({
        {"10 < 9", "    false\n"},  // numeric, not textual
        {"1 + 1 = 2.0", "    true\n"},
        {"'10' < '9'", "    false\n"},  // literals of digits are numbers too
        {"'b' < 'a'", "    false\n"},
        {"'abc' == 'abc'", "    true\n"},
        {"'x' ~= 'y'", "    true\n"},
        {"'ab' <= 'abc'", "    true\n"},
        {"not false", "    true\n"},
        {"~ true", "    false\n"},
        {"true & true", "    true\n"},
        {"a == a",  // two one-element sets, compared as sets
         "***Warning: 'a' is assumed to be singleton set\n***Warning: 'a' is assumed to be singleton set\n"
         "    true\n"},
    });
}

TEST(Strings, ConcatenationPickAndTriples) {
    expectPrinted({
        {"'ab' cat 'cd'", "    abcd\n"},
        {"'a\\'b' cat \"\"", "    a'b\n"},
        {"triple2relname '[_r,_a,_b_]'", "    a\n"},
        {"pick { }", "    NULL\n"},
        {"pick { 'x' }", "    x\n"},
    });
    Fresh f;
    EXPECT_EQ(f.run("triple2relname 'r,_a'"),
              "***Error: Bad triple in 'triple2relname': r,_a\n"
              "***Error: Bad triple in 'triple2relname': r,_a\n"
              "***Error: Bad triple in 'triple2relname': a\n"
              "    a\n");
    // A result past the longest text is refused; the target stays unassigned.
    f.run("s := 'x'");
    // Each pass doubles the text, so eleven passes turn one character into 2048. The next doubling
    // would give 4096, one past the limit.
    for (int i = 0; i < 11; ++i) f.run("s := s cat s");
    EXPECT_EQ(f.str("s").size(), 2048u);
    EXPECT_TRUE(f.run("t := s cat s").starts_with("***Error: Result of 'cat' longer than 4095 characters\n"));
    EXPECT_FALSE(isSTRINGVar(f.vx, "t"));
}

TEST(Statements, RefusedTargetsAndIndirection) {
    // Numbers and quoted literals cannot be targets, and $ needs a string variable to take the
    // target's name from, which nos is not.
    expectPrinted({
        {"3 := 4", "***Error: Assignment to: 3\n"},
        {"'x' := 4", "***Error: Assignment to: 'x'\n"},
        {"$ nos := 5", "***Syntax error: in $ nos := ...\n"},
    });
    Fresh f;
    EXPECT_EQ(f.run("x := 1 2"), "***Syntax error in Vexa command: x := 1 2 \n");
    // The value was assigned before the leftover word was reported.
    EXPECT_EQ(f.str("x"), "1");
    f.run("s := 'y'");
    // The target is the variable named by the value of s, so this assigns y and leaves s alone.
    EXPECT_EQ(f.run("$ s := 5 + 1"), "");
    EXPECT_EQ(f.str("y"), "6");
    // A temporary's name cannot be typed ('#' splits words), but it can come indirectly.
    f.run("s := 'tmp#9'");
    EXPECT_EQ(f.run("$ s := 4"), "***Error: Assignment to: tmp#9\n");
}

// A small fact base: R = {(a,b), (b,c), (a,b)} with a repeated tuple, S = {(c,d)}.
struct Facts : Fresh {
    // The S tuple sits between R tuples and the repeat of (a,b) comes last, so scans must pick out
    // their relation, and results show which copy of a repeat was kept.
    Facts() {
        fact("a", "R", "b");
        fact("b", "R", "c");
        fact("c", "S", "d");
        fact("a", "R", "b");
    }
};

TEST(RelationScans, ResultsInStoreOrder) {
    struct Row {
        const char* line;
        const char* target;
        const char* tuples;
    };
    // For R + S the store offers a>b, b>c, c>d, a>b; dropping the first a>b gives b>c a>b from R,
    // followed by c>d. head pairs the text of a tuple with its target, and tail pairs its source
    // with that text.
    const Row rows[] = {
        {"x := R", "x", "a>b b>c a>b"},  // a copy keeps repeated tuples
        {"x := R + S", "x", "b>c a>b c>d"},  // the last copy of a repeat survives
        {"x := R + R", "x", "b>c a>b"},
        {"x := inv R", "x", "b>a c>b b>a"},
        {"x := head S", "x", "[_S,_c,_d_]>d"},
        {"x := tail S", "x", "c>[_S,_c,_d_]"},
        {"x := id { 'a' }", "x", "a>a"},
        {"x := ID", "x", "a>a b>b c>c d>d"},
        {"x := EMPTYREL", "x", ""},
    };
    for (const Row& r : rows) {
        Facts f;
        f.run(r.line);
        // Has to hold for EMPTYREL too: a relation exists once it is assigned, even without
        // tuples.
        EXPECT_TRUE(isRel(f.vx, r.target)) << r.line;
        EXPECT_EQ(f.tuples(r.target), r.tuples) << r.line;
        EXPECT_FALSE(f.anyTempRelation()) << r.line;
        // The store may grow by the target's tuples alone. A temporary dropped from the registry
        // but left in the store would show up here.
        EXPECT_EQ(f.vx.db.DBSize, 4 + relCount(f.vx, f.vx.names.nameNum(r.target))) << r.line;
    }
}

TEST(RelationScans, VerbalLines) {
    Facts f;
    f.vx.opt.verbal = true;
    // With = the result goes straight to x, and two tuples on top of four make 6. The := below
    // first builds tmp#1 and then copies it to y, so the reported size is 6 + 1 + 1 = 8 while the
    // temporary is still there.
    EXPECT_EQ(f.run("x = R + R"),
              "***Please replace = by := (or by ==)\n   Added 2 tuples. DBSize is 6, deleted 1 duplicates\n");
    EXPECT_EQ(f.run("y := inv S"),
              "Added 1 tuples for relation tmp#1\n   Added 1 tuples. DBSize is 8\nAdded 1 tuples for relation y\n");
    EXPECT_EQ(f.run("z := EMPTYREL"), "Added 0 tuples for relation z\n");
}

TEST(RelationScans, AssignmentReplacesTheTargetRelation) {
    Facts f;
    f.run("R := R + S");  // the operands are read before the old R goes
    EXPECT_EQ(f.tuples("R"), "b>c a>b c>d");
    EXPECT_EQ(f.tuples("S"), "c>d");
    f.run("R := EMPTYREL");
    // Assigning an empty relation removes the tuples but keeps R as a relation.
    EXPECT_TRUE(isRel(f.vx, "R"));
    EXPECT_EQ(f.tuples("R"), "");
}

TEST(RelationScans, HeadOfATemporaryIsReportedAndDone) {
    Facts f;
    // Such a name cannot be typed, so the relation is planted as a fact and the command is passed
    // as separate words.
    f.fact("p", "tmp#99", "q");
    EXPECT_TRUE(assignOpCommands(f.vx, {"x", "=", "tail", "tmp#99"}));
    EXPECT_EQ(f.out.str(), "***Error: Taking 'tail' of temporary relation: tmp#99\n");
    // The error line does not stop the work: the statement counts as handled and x gets its tuple.
    EXPECT_EQ(f.tuples("x"), "p>[_tmp#99,_p,_q_]");
}

TEST(SetsOfRelations, DomainRangeEntitiesCounts) {
    Facts f;
    f.run("x := dom R");
    // (a,b) is stored twice, yet a appears once, unlike in the triple set further down.
    EXPECT_EQ(f.set("x"), "a b");
    f.run("x := rng R");
    EXPECT_EQ(f.set("x"), "b c");
    f.run("x := ent S");
    EXPECT_EQ(f.set("x"), "c d");
    f.run("x := RNG");
    // Without an operand the range covers all relations, so d comes in from S.
    EXPECT_EQ(f.set("x"), "b c d");
    f.run("x := relnames");
    EXPECT_EQ(f.set("x"), "R S");
    f.run("x := rel2tripleset R");
    EXPECT_EQ(f.set("x"), "[_R,_a,_b_] [_R,_b,_c_] [_R,_a,_b_]");  // one element per tuple
    // Counting a relation counts its tuples, the repeated one included, while counting a set
    // counts its elements.
    EXPECT_EQ(f.run("# R"), "    3\n");
    EXPECT_EQ(f.run("# dom R"), "    2\n");
    f.vx.opt.verbal = true;
    EXPECT_EQ(f.run("x = dom S"), "***Please replace = by := (or by ==)\nDomain contains 1 items\n");
    EXPECT_EQ(f.run("x = ENT"), "***Please replace = by := (or by ==)\nEntity set contains 4 items\n");
}

TEST(Evaluator, DirectCommands) {
    struct Row {
        Words words;
        // True means that the evaluator took the line, not that it succeeded: the bad set
        // constructor is handled and reports its own errors, whereas a line that fits no form
        // returns false for the caller to deal with.
        bool handled;
        const char* printed;
    };
    const Row rows[] = {
        {{"x", "=", "3.50"}, true, ""},  // row 49: the word itself
        {{"x", "=", "R", "+", "R", "+"}, false, ""},
        {{"x", "=", "R", "nonsense"}, false, ""},
        {{"x", "=", "$", "R"}, false, ""},  // a relation after $ fits no form
        {{"x", "=", "{", "a", ";", "b", "}"}, true, "***Bad token: ';\n***Bad set constructor: x = { a ; b } \n"},
        {{"x", "=", "-", "."}, false, "***Error: Bad number: '.'\n"},
    };
    for (const Row& r : rows) {
        Facts f;
        // Discards whatever the seeding printed, so that only the evaluator's own lines are
        // compared.
        f.out.str("");
        EXPECT_EQ(assignOpCommands(f.vx, r.words), r.handled) << r.words.size();
        EXPECT_EQ(f.out.str(), r.printed) << r.words.size();
    }
}

TEST(RelationScans, ProgressLinesEveryThousandTuples) {
    Fresh f;
    for (int i = 1; i <= 1000; ++i)
        f.fact(("s" + std::to_string(i)).c_str(), "P", ("t" + std::to_string(i)).c_str());
    // Switched on after seeding, so the lines below come from the statements alone.
    f.vx.opt.progress = true;
    const std::string hint = "***Please replace = by := (or by ==)\n";
    EXPECT_EQ(f.run("u = P + P"), hint + "1000 s1000                     t1000\n");
    // The line shows the tuple as built, with the ends already swapped.
    EXPECT_EQ(f.run("v = inv P"), hint + "1000 t1000                     s1000\n");
    EXPECT_EQ(f.run("w = P"), hint + "    1000 s1000 P t1000\n");
}

TEST(SetConstructor, NineOperandsAndAbandonedOperands) {
    Facts f;
    // 19 words on the line; the constructor's own command has 21.
    const std::string out = f.run("{ 'a' , 'b' , 'c' , 'd' , 'e' , 'f' , 'g' , 'h' , 'i' }");
    EXPECT_TRUE(out.starts_with("Set contains 9 items:\n")) << out;
    // A bad separator abandons the operands read so far: no temporary relation is left.
    EXPECT_EQ(f.run("{ R , S S }"),
              "Syntax error in set constructor at: 'S'\nRelation:\n    c              d\n        1 tuples\n"
              "***Syntax Error in Vexa command: { R , S S } \n");
    EXPECT_FALSE(f.anyTempRelation());
    // The four seeded tuples are all that remains, so the tuples of the abandoned operands left
    // the store along with their names.
    EXPECT_EQ(f.vx.db.DBSize, 4);
}
