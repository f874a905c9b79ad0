// Scanner, lists and values: the pieces with a contract of their own.
#include <gtest/gtest.h>

#include <sstream>

#include "interpreter/reader.h"
#include "language/numberformat.h"
#include "language/values.h"

namespace {
// Checks word splitting, line collection, number formatting, value conversions, variable tables
// and name lists by calling them directly. Tests that need a session build it over string streams
// and compare the text it printed as well as the results. Fresh holds such a session; the streams
// stand before vx because members are initialised in order and vx is built from them. A second
// Fresh in a test starts again with no output.
struct Fresh {
    std::ostringstream out;
    std::istringstream in;
    Session vx{out, in};
};
// The bar makes word boundaries visible: the words a, <= and b give "a|<=|b".
std::string joined(const Words& w) {
    std::string s;
    for (const auto& x : w) s += (s.empty() ? "" : "|") + x;
    return s;
}
}  // namespace

TEST(Scanner, SplitsLinesIntoWords) {
    // Operators split without blanks, but a dot does so only when blanks surround it. A % after a
    // blank starts a note, while 50% stays whole; // cuts even inside a word. Quotes and
    // backslashes stay in the word.
    const std::pair<const char*, const char*> cases[] = {
        {"x:=a+b", "x|:=|a|+|b"},
        {"a<=b", "a|<=|b"},
        {"s.R", "s.R"},
        {"s . R", "s|.|R"},
        {"R+", "R|+"},
        {"#R", "#|R"},
        {"~R", "~R"},
        {"a~=b", "a|~=|b"},
        {":x", ":x"},
        {"x := 'a b' % note", "x|:=|'a b'"},
        {"50%", "50%"},
        {"a//b", "a"},
        {"\t{a,b}", "{|a|,|b|}"},
        {"'it\\'s' \"q\"", "'it\\'s'|\"q\""},
        {"", ""},
    };
    for (const auto& [line, want] : cases) {
        Fresh f;
        Words w;
        scanCommandLine(f.vx, line, w, {});
        EXPECT_EQ(joined(w), want) << line;
        EXPECT_EQ(f.out.str(), "") << line;
    }
}

TEST(Scanner, ParametersAndLimits) {
    Fresh f;
    Words w;
    // The one parameter, "p q", replaces both $1 and D_1 and stays a single word despite its
    // blank. $2 has no value, so it is reported and kept as typed; the other forms, '$1' in quotes
    // included, pass unchanged and unreported.
    scanCommandLine(f.vx, "$1 D_1 $2 $x $ $0 $1st '$1'", w, {"p q"});
    EXPECT_EQ(joined(w), "p q|p q|$2|$x|$|$0|$1st|'$1'");
    EXPECT_EQ(f.out.str(), "***Missing parameter for $2\n");

    Fresh g;
    std::string line;
    for (int i = 0; i < 21; ++i) line += "w ";
    scanCommandLine(g.vx, line, w, {});
    EXPECT_EQ(w.size(), 20u);
    EXPECT_EQ(g.out.str(), "***Command is too long\n");

    Fresh h;
    // The missing quote is reported, then supplied. w still held 20 words, so the result also
    // shows that a scan discards the old ones.
    scanCommandLine(h.vx, "put 'abc", w, {});
    EXPECT_EQ(joined(w), "put|'abc'");
    EXPECT_EQ(h.out.str(), "***Error: Missing final quote on string: ''abc'\n");
}

TEST(Reader, InteractiveContinuationAndEnd) {
    std::ostringstream out;
    std::istringstream in("put a \\\nb\n");
    Session vx(out, in);
    std::string line;
    // The backslash joins two input lines into one command. Each line asked for gets a prompt: two
    // here, and a third before the end of input is noticed.
    ASSERT_TRUE(collectCommandLine(vx, interactiveStream, line));
    EXPECT_EQ(line, "put a b");
    EXPECT_FALSE(collectCommandLine(vx, interactiveStream, line));
    EXPECT_EQ(out.str(), ">> >> >> ***End-of-file on interactive input stream\n");
}

TEST(Reader, NulAndOverlongInteractiveLinesAreTruncated) {
    std::ostringstream out;
    // The length 8 is passed because construction from the bare literal would stop at the NUL.
    std::istringstream in(std::string("put a\0b\n", 8) + "put " + std::string(5000, 'x') + "\n");
    Session vx(out, in);
    std::string line;
    ASSERT_TRUE(collectCommandLine(vx, interactiveStream, line));
    EXPECT_EQ(line, "put a");
    ASSERT_TRUE(collectCommandLine(vx, interactiveStream, line));
    EXPECT_NE(out.str().find("***Warning: Line holds a NUL character"), std::string::npos);
    EXPECT_NE(out.str().find("***ERROR: Vexa can't handle long statement"), std::string::npos);
}

TEST(NumberFormat, Table) {
    // Fractions and mantissas are rounded to six decimals. 0.00123 and 123456.5 stay plain, while
    // 0.00098765 and 1000000 take an exponent. For 99999995 the mantissa 9.9999995 rounds up to
    // 10, so the exponent must grow: 1e8.
    const std::pair<double, const char*> cases[] = {
        {3, "3"},
        {0.5, "0.5"},
        {1.0 / 3, "0.333333"},
        {2.0 / 3, "0.666667"},
        {0.00123, "0.00123"},
        {123456.5, "123456.5"},
        {1000000, "1e6"},
        {1234567, "1.234567e6"},
        {0.0001, "1e-4"},
        {0.00098765, "9.8765e-4"},
        {0, "0"},
        {-5, "-5"},
        {-2.0 / 3, "-0.666667"},
        // A dropped 5 rounds up positive numbers only (0.0078125 is exact in binary).
        {0.0078125, "0.007813"},
        {-0.0078125, "-0.007812"},
        {0.0000005, "5e-7"},
        {99999995, "1e8"},
        {std::nan(""), "NaN"},
        {1.0 / 0.0, "+Inf"},
        {-1.0 / 0.0, "-Inf"},
    };
    // Comparing text lets the NaN row pass, though NaN as a number equals nothing.
    for (const auto& [x, want] : cases) EXPECT_EQ(formatNumber(x), want) << x;
}

TEST(Values, ClassificationAndUnquote) {
    Fresh f;
    for (const char* w : {"12", "1.5", "007", ".", ""}) EXPECT_TRUE(strrealok(w)) << w;
    for (const char* w : {"-3", "1e6", "+2", "1 "}) EXPECT_FALSE(strrealok(w)) << w;
    EXPECT_EQ(unquote("\"a\\\"b\""), "a\"b");
    EXPECT_EQ(unquote("'x\\'y'"), "x'y");
    EXPECT_TRUE(isSTRINGLiteral("''"));
    // A lone quote is both first and last character, so comparing the two ends alone would accept
    // it.
    EXPECT_FALSE(isSTRINGLiteral("'"));
    EXPECT_FALSE(isSTRINGLiteral("'a\""));
    assignSTRINGVar(f.vx, "n", "4.5");
    assignSTRINGVar(f.vx, "b", "true");
    double v = 0;
    EXPECT_TRUE(isNUMBER(f.vx, "n"));
    EXPECT_TRUE(evalNUMBER(f.vx, "n", v));
    EXPECT_EQ(v, 4.5);
    EXPECT_FALSE(evalNUMBER(f.vx, "1.2.3", v));
    EXPECT_TRUE(isBOOL(f.vx, "b"));
    EXPECT_TRUE(evalBOOL(f.vx, "b"));
}

TEST(Values, ConversionWarnings) {
    Fresh f;
    auto s = newEmptySet();
    setInsert(f.vx, f.vx.names.nameNum("first"), *s);
    setInsert(f.vx, f.vx.names.nameNum("second"), *s);
    // The name both now stands for a set and, after the next line, a string too; each evaluator
    // takes its own kind without a warning.
    assignSetVar(f.vx, "both", std::move(s));
    assignSTRINGVar(f.vx, "both", "text");
    assignSTRINGVar(f.vx, "str", "val");
    EXPECT_EQ(evalSTRING(f.vx, "both"), "text");
    EXPECT_EQ(evalSet(f.vx, "both")->size(), 2);
    EXPECT_EQ(f.out.str(), "");
    // With the string gone, evalSTRING falls back on a member of the set, with a warning.
    deleteSTRINGVar(f.vx, "both");
    EXPECT_EQ(evalSTRING(f.vx, "both"), "first");
    EXPECT_EQ(evalSTRING(f.vx, "plain"), "plain");
    EXPECT_TRUE(evalSet(f.vx, "str").isTemp());
    evalSetAsTemp(f.vx, "other");
    EXPECT_EQ(f.out.str(),
              "***Warning: Using member 'first' of set 'both' as string\n"
              "***Warning: Treating 'plain' as a string literal\n"
              "***Warning: 'val' is assumed to be singleton set.\n"
              "***Warning: 'other' is assumed to be singleton set\n");
}

TEST(Variables, TablesAndTemporaries) {
    Fresh f;
    // s0 to s99 fill the table, so the next name is refused with a message and the size stays 100.
    for (int i = 0; i < 100; ++i) assignSetVar(f.vx, "s" + std::to_string(i), newEmptySet());
    assignSetVar(f.vx, "one-too-many", newEmptySet());
    EXPECT_EQ(f.vx.vars.setVars.size(), 100u);
    EXPECT_EQ(f.out.str(),
              "Sorry, out of room for new set one-too-many\n***Hint: 'option nolimits' lifts this limit\n");
    clearSetVars(f.vx);
    // Only names that begin with lower-case tmp# count as temporaries, even with nothing after the
    // #.
    for (const char* n : {"a", "tmp#1", "tmp", "TMP#2", "tmp#", "b"}) assignSTRINGVar(f.vx, n, "v");
    deleteNamedTemps(f.vx);
    std::string left;
    for (const auto& v : f.vx.vars.STRINGVars) left += v.STRINGName + " ";
    EXPECT_EQ(left, "a tmp TMP#2 b ");
}

TEST(NameLists, MembershipPrintersAndOverflow) {
    Fresh f;
    NameList l;
    // i % 40 + 1 stays within 1 to 40 and repeats, as 2 does for i = 1 and 41, so 100 inserts
    // leave 40 members.
    for (int i = 1; i <= 100; ++i) listInsertUnique(f.vx, l, i % 40 + 1);
    EXPECT_EQ(l.size(), 40);
    l.erase(7);
    EXPECT_FALSE(l.contains(7));
    EXPECT_TRUE(l.contains(8));
    EXPECT_EQ(l.size(), 39);
    EXPECT_TRUE(isPrefix("$_", "$_x"));
    EXPECT_FALSE(isPrefix("$_", "$"));
    EXPECT_TRUE(isSuffix("", ""));
    // Only the first character is replaced, so the second $ survives.
    EXPECT_EQ(fixName("$$a"), "D_$a");
    EXPECT_EQ(fixName("%x"), "P_x");
    EXPECT_EQ(fixName("a$"), "a$");

    std::ostringstream os;
    NameList empty;
    putLabelledList(f.vx, os, empty, "L", false);
    putLabelledListNoCommas(f.vx, os, empty, "L", false);
    EXPECT_EQ(os.str(), "L\n        empty\n");

    Fresh g;
    NameList big;
    for (int i = 1; i <= 50000; ++i) listInsertUnique(g.vx, big, i);
    // Number 50001 is one more than the list accepts, and this ends in an exception, unlike the
    // full variable table, which only prints a message.
    EXPECT_THROW(listInsertUnique(g.vx, big, 50001), FatalStop);
}
