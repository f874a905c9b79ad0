// RSF reading and writing: tokens, escapes, faults, quoting that reads back, write failures.
#include "formats/rsf.h"

#include "formats_fixture.h"

namespace {
using Tuples = std::vector<std::vector<std::string>>;

// One RSF text and the triples that loading it must give, in file order. `file` holds the raw
// bytes, control characters and line ends included; `what` is the longer description that goes
// into the failure message.
struct TokenCase {
    const char* name;  // the test's name: letters, digits and underscores
    const char* what;
    std::string file;
    Tuples want;
};

// Failure messages and test listings show the case by its name, not as raw bytes.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

// Joins the common fixture with gtest's parameter interface, so the test below runs once per
// TokenCase, with a new fixture object each time.
class RsfTokens : public FormatsTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(RsfTokens, ReadsTheTriples) {
    const TokenCase& c = GetParam();
    writeFile("in.rsf", c.file);
    // True makes the load replace what the store holds; false would add to it, as
    // ReplaceEmptiesTuplesButKeepsRelationNames shows.
    getdb(vx, path("in.rsf"), true);
    // The loader's output is fetched only when the comparison fails, because gtest evaluates the
    // streamed part just then.
    EXPECT_EQ(tuples(vx), c.want) << c.what << "\n" << takeOutput();
}

// The expected caret values match the low five bits of the next character: 'A' (0x41) and 'a'
// (0x61) both give 0x01, '[' (0x5b) gives 0x1b and the quote (0x22) gives 0x02; ^? is the
// exception with 0x7f. The raw string literals keep backslash and 0 as two characters, so that
// file holds no NUL byte. The literal "a\x02" is split from "b" because \x02b would be read as one
// hex escape. The closing lambda makes each case's `name` the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RsfTokens,
    ::testing::Values(
        TokenCase{"SpreadOverLines", "spread over lines", "r\na\n\nb\n", {{"r", "a", "b"}}},
        TokenCase{"TwoTriplesOnALine", "two triples on a line", "r a b r c d", {{"r", "a", "b"}, {"r", "c", "d"}}},
        TokenCase{"TabAndFormFeedSeparate", "tab and form feed separate; CR LF ends a line", "r\ta\fb\r\n", {{"r", "a", "b"}}},
        TokenCase{"LoneCarriageReturn", "a CR not before LF belongs to the name", "r a\rb c\r\r\n", {{"r", "a\rb", "c\r"}}},
        TokenCase{"QuotesAndCaretsInAWord", "quotes and carets inside a word are ordinary", "r a\"b c^d\\", {{"r", "a\"b", "c^d\\"}}},
        TokenCase{"QuotedBlankAndEmptyName", "quoted name with blank and empty name", "\"in c\" \"\" x", {{"in c", "", "x"}}},
        TokenCase{"QuotedNameThenWord", "quoted name followed directly by a word", "r \"a b\"c d", {{"r", "a b", "c"}}},
        TokenCase{"BackslashEscapes", "backslash escapes", R"(r "\"\'\\\^" "\b\D\e\F\n\R\t")",
                  {{"r", "\"'\\^", "\b\x7f\x1b\f\n\r\t"}}},
        TokenCase{"CaretEscapes", "caret escapes", "r \"^?^A^a\" \"x^[\"", {{"r", "\x7f\x01\x01", "x\x1b"}}},
        TokenCase{"Backslash0EndsTheName", "backslash 0 ends the name there", R"(r "ab\0cd" e)", {{"r", "ab", "e"}}},
        TokenCase{"CaretEscapesTheQuote", "caret before the quote escapes it", "r \"a^\"b\" c", {{"r", std::string("a\x02") + "b", "c"}}},
        TokenCase{"BytesAbove127", "bytes above 127 are ordinary", "r caf\xc3\xa9 \"\x80\"", {{"r", "caf\xc3\xa9", "\x80"}}},
        // Long words are scanned eight bytes at a time: control bytes other than the four
        // blanks stay in the word wherever they fall in a step, and a stop after a false
        // alarm still ends it.
        TokenCase{"LongWordsWithControlBytes", "long words with control bytes inside", "rel\x01\x02\x03ation\tsource\rname.with\x1fmany.bytes\x0b\x0b\x0bx target\ftoken-of-17-bytes\n",
                  {{"rel\x01\x02\x03ation", "source\rname.with\x1fmany.bytes\x0b\x0b\x0bx", "target"}}},
        TokenCase{"StopsAtEveryOffset", "stops at every offset of a step", "abcdefgh\x7fi abcdefg\x80 ab\x81\xff\x21\x20ignored more words\n",
                  {{"abcdefgh\x7fi", "abcdefg\x80", "ab\x81\xff!"}, {"ignored", "more", "words"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormatsTest, RsfFaultsSkipTheTripleAndGoOn) {
    // The NUL byte is added as a std::string of length one, because a literal converted to
    // std::string ends at its first NUL and the rest of the text would be lost. The last line has
    // neither a closing quote nor a line end, so the file ends inside a name.
    writeFile("bad.rsf",
              "r \"a\\qb\" c\n"      // unknown escape
              "r x y\n"
              "r \"open y z\n"       // quoted name not closed: the rest of the line goes with it
              "r p q\n"
              "r n" + std::string(1, '\0') + "ul t\n"  // a NUL byte in a word
              "r \"\\x\" \"\\y\" e\n"  // two faults: the first is reported
              "r \"last");
    getdb(vx, path("bad.rsf"), true);
    // The parentheses around the braced list are needed: the preprocessor would otherwise take its
    // commas as separators of macro arguments.
    EXPECT_EQ(tuples(vx), (Tuples{{"r", "x", "y"}, {"r", "p", "q"}}));
    const std::string f = path("bad.rsf");
    EXPECT_EQ(takeOutput(), "Inputting: " + f +
                                "\n***Error: Unknown escape '\\q' in a quoted name in file '" + f +
                                "', line 1\n    Ignoring this tuple\n"
                                "***Error: Quoted name not closed on its line in file '" + f +
                                "', line 3\n    Ignoring this tuple\n"
                                "***Error: Character with code 0 in a name in file '" + f +
                                "', line 5\n    Ignoring this tuple\n"
                                "***Error: Unknown escape '\\x' in a quoted name in file '" + f +
                                "', line 6\n    Ignoring this tuple\n"
                                "***Error: Quoted name not closed on its line in file '" + f +
                                "', line 7\n    Ignoring this tuple\n"
                                "Read 2 tuples into DB from file " + f + "\n   DB size is 2\n"
                                "    Relations are\n        r\n");
}

// Checks both sides of the name limit: 4096 characters lose the triple, 4095 are accepted. The
// final "r c" lacks its target, so it gives the end-of-file message and no tuple.
TEST_F(FormatsTest, RsfLongNameAndIncompleteTriple) {
    const std::string longName(4096, 'x');
    writeFile("in.rsf", "r " + longName + " b\nr a " + std::string(4095, 'y') + "\nr c");
    getdb(vx, path("in.rsf"), true);
    EXPECT_EQ(vx.db.DBSize, 1);
    const std::string o = takeOutput();
    // The search text runs from the name error through the EOF message to the count, so it also
    // fixes their order and that nothing comes between them.
    EXPECT_NE(o.find("*** ERROR: Name longer than 4095 in this tuple: \nr " + longName +
                     " b\n    Ignoring this tuple\n***Unexpected EOF\nRead 1 tuples"),
              std::string::npos)
        << o;
    // find gives 0 for a name that is not in the table, so this lookup does not itself add the
    // name.
    EXPECT_EQ(vx.names.find(longName), 0) << "a skipped triple interns nothing";
}

TEST_F(FormatsTest, RsfTokensAcrossReadBlocks) {
    // Enough text to span several read blocks, with long names straddling their ends.
    std::string file;
    Tuples want;
    // The padding of 0 to 49 letters shifts where each token falls, so block ends meet different
    // parts of a line. The quoted target holds blanks, as in "t r g 5": a quote lost at a block
    // end would turn it into several words and upset the triples after it. The whole text is about
    // 2 MB.
    for (int i = 0; i < 40000; ++i) {
        const std::string a = "src" + std::to_string(i) + std::string(i % 50, 'a');
        const std::string b = "t r g " + std::to_string(i % 977);
        file += "rel" + std::to_string(i % 3) + "  " + a + "\t\"" + b + "\"\n";
        want.push_back({"rel" + std::to_string(i % 3), a, b});
    }
    writeFile("big.rsf", file);
    getdb(vx, path("big.rsf"), true);
    // Compares every triple in file order, so a token that is lost, doubled or cut at a block end
    // shows up.
    EXPECT_EQ(tuples(vx), want);
}

TEST_F(FormatsTest, RsfRelationRunsAndPlainWordsAcrossReadBlocks) {
    // Runs of one relation (the loader reuses the previous triple's relation), a run returning
    // to an earlier relation, and plain words up to 3 KB that end on and straddle block ends.
    std::string file;
    Tuples want;
    for (int i = 0; i < 30000; ++i) {
        // The relation changes every 700 triples, cycling through rel0, rel1 and rel2, and every
        // 5000th triple is a run of one. At i = 4999 the "x" stands between two rel1 triples (4998
        // / 700 and 5000 / 700 are both 7, and 7 % 3 is 1), so the loader must go back to rel1
        // straight after it.
        const std::string rel = i % 5000 == 4999 ? "x" : "rel" + std::to_string(i / 700 % 3);
        // 37 and 3000 share no factor, so the padding takes every length from 0 to 2999 once in
        // 3000 triples: i = 81 gives 2997 and i = 82 gives 34. The longest name, about 3005
        // characters, stays below the limit of 4095.
        const std::string a = "s" + std::to_string(i) + std::string(static_cast<size_t>(i * 37 % 3000), 'b');
        const std::string b = "t" + std::to_string(i % 313);
        // Every seventh line, starting with the first, ends in CR LF. A CR counts as part of the
        // line end only before LF, so a pair divided between two blocks must still not leave a CR
        // on the target name.
        file += rel + " " + a + " " + b + (i % 7 ? "\n" : "\r\n");
        want.push_back({rel, a, b});
    }
    writeFile("runs.rsf", file);
    getdb(vx, path("runs.rsf"), true);
    EXPECT_EQ(tuples(vx), want);
}

// A replacing load may empty the store only once the file has proved readable. Both ways to fail
// are tried, at the open and at the read, and the one fact must outlive them.
TEST_F(FormatsTest, ReplacingLoadKeepsFactsWhenTheFileCannotBeRead) {
    add("calls", "main", "foo");
    getdb(vx, path("missing.rsf"), true);
    EXPECT_EQ(takeOutput(), "Inputting: " + path("missing.rsf") + "\n*** Open 'get' fails for '" +
                                path("missing.rsf") + "'\n");
    getdb(vx, dir.string(), true);  // a directory opens but cannot be read
    EXPECT_EQ(vx.db.DBSize, 1);
    EXPECT_NE(takeOutput().find("***Error: Could not read file"), std::string::npos);
    // A failed load must not leave its file recorded as the open one.
    EXPECT_EQ(vx.files.lastFileName, noOpenFile);
}

TEST_F(FormatsTest, ReplaceEmptiesTuplesButKeepsRelationNames) {
    add("old", "a", "b");
    registerRelation(vx, vx.names.nameNum("old"));
    writeFile("in.rsf", "new c d\n");
    getdb(vx, path("in.rsf"), true);
    EXPECT_EQ(tuples(vx), (Tuples{{"new", "c", "d"}}));
    EXPECT_TRUE(isRel(vx, "old"));
    // The same file again, this time added to the store: "new c d" is now there twice, since
    // loading does not drop duplicates.
    getdb(vx, path("in.rsf"), false);
    EXPECT_EQ(vx.db.DBSize, 2);
    // The count after "Read" is for this load alone, while the DB size covers the whole store.
    EXPECT_NE(takeOutput().find("Read 1 tuples into DB from file " + path("in.rsf") + "\n   DB size is 2\n"),
              std::string::npos);
}

// The same layout whether the written forms are indexed by name number or, with a name table
// far bigger than the store, kept for the names met.
TEST_F(FormatsTest, PutdbLayoutAndQuoting) {
    // The second round interns 20000 names that no tuple uses, against six tuples, to reach the
    // other way of keeping the written forms. The expected text is the same for both.
    for (int extraNames : {0, 20000}) {
        cleardb(vx);
        for (int i = 0; i < extraNames; ++i) vx.names.nameNum("unused" + std::to_string(i));
        takeOutput();
        add("call", "main", "foo");
        add("a-much-longer-relation", "a-much-longer-source-name", "t");
        add("in c", "", "x\"y");
        add("r", "\"lead", "a b\\c^d\"e\tf\ng\rh\fi");
        add("r", "plain\\back^caret", "ok");
        add("in c", "\"lead", "main");
        putdb(vx, path("out.rsf"));
        // Relation and source are padded to 10 and 15 characters, then two blanks follow: "call"
        // gets 6 + 2 blanks. A longer form is not cut but still gets the two blanks, as the 16
        // characters of plain\back^caret show. Quotes are used for an empty name, a blank inside
        // or a leading quote; a quote, backslash or caret further on in a plain word stays as it
        // is.
        EXPECT_EQ(readFile("out.rsf"),
                  "call        main             foo\n"
                  "a-much-longer-relation  a-much-longer-source-name  t\n"
                  "\"in c\"      \"\"               x\"y\n"
                  "r           \"\\\"lead\"         \"a b\\\\c\\^d\\\"e\\tf\\ng\\rh\\fi\"\n"
                  "r           plain\\back^caret  ok\n"
                  "\"in c\"      \"\\\"lead\"         main\n")
            << extraNames;
        EXPECT_EQ(takeOutput(),
                  "Outputting: " + path("out.rsf") + "\nWrote 6 tuples into file " + path("out.rsf") + "\n");
    }
}

TEST_F(FormatsTest, PutdbWritesEveryNameSoThatGetdbReadsItBack) {
    const std::vector<std::string> odd = {"", " ", "a b", "tab\there", "new\nline", "feed\fme", "cr\r",
                                          "\"quoted", "q\"mid", "back\\slash and blank", "car^et blank",
                                          "\\", "^", "\"", "^?", "\x1b esc", std::string(4095, 'n')};
    // The offsets 0, 1 and 5, taken modulo the number of names, put every name once in each of the
    // three positions. That matters for "cr\r": as an unquoted target at the end of a line it
    // would lose its CR to the line end.
    for (size_t i = 0; i < odd.size(); ++i) add(odd[i], odd[(i + 1) % odd.size()], odd[(i + 5) % odd.size()]);
    const Tuples before = tuples(vx);
    putdb(vx, path("odd.rsf"));
    std::ostringstream out2;
    // A second session starts with its own name table and store, so whatever it holds came from
    // the file. The comparison uses texts, as the name numbers may differ.
    Session fresh(out2, in);
    getdb(fresh, path("odd.rsf"), true);
    EXPECT_EQ(tuples(fresh), before) << out2.str();
}

TEST_F(FormatsTest, PutdbProgressLines) {
    for (int i = 0; i < 2000; ++i) add("r", "s" + std::to_string(i), "t");
    vx.opt.progress = true;
    putdb(vx, path("p.rsf"));
    // One progress line per 1000 tuples, showing the tuple just reached: sources count from 0, so
    // the 1000th is s999.
    EXPECT_EQ(takeOutput(), "Outputting: " + path("p.rsf") +
                                "\n 1000 r        s999           t\n 2000 r        s1999          t\n"
                                "Wrote 2000 tuples into file " + path("p.rsf") + "\n");
    getdb(vx, path("p.rsf"), true);
    EXPECT_NE(takeOutput().find(" 2000 r        s1999          t\nRead 2000"), std::string::npos);
}

TEST_F(FormatsTest, WritersReportWriteFailures) {
    add("r", "a", "b");
    // /dev/full opens normally and then refuses the data as if the disk were full, so this reaches
    // the write error and not the open error. No "Wrote" line may follow.
    putdb(vx, "/dev/full");
    EXPECT_EQ(takeOutput(), "Outputting: /dev/full\n***Error: Could not write file '/dev/full'\n");
    relToFile(vx, "r", "/dev/full", false);
    EXPECT_EQ(takeOutput(), "***Error: Could not write file '/dev/full'\n");
    // Here the directory does not exist, so the open itself fails and gives different messages.
    putdb(vx, path("no/such/dir.rsf"));
    EXPECT_EQ(takeOutput(), "Outputting: " + path("no/such/dir.rsf") + "\n*** Open 'put' fails for '" +
                                path("no/such/dir.rsf") + "'\nSorry, can't output file " +
                                path("no/such/dir.rsf") + "\n");
    EXPECT_EQ(vx.files.lastFileName, noOpenFile);
}

TEST_F(FormatsTest, RelationFiles) {
    add("r", "a b", "c");
    add("s", "x", "y");
    add("r", "d", "e");
    relToFile(vx, "r", path("r.txt"), false);
    relToFile(vx, "r", path("r.txt"), true);
    // Names go out without quotes, so "a b" becomes two words and the line cannot be read back as
    // the same triple. The second call, with true, appends, which is why both lines appear twice;
    // the tuple of s is left out.
    EXPECT_EQ(readFile("r.txt"), "r a b c\nr d e\nr a b c\nr d e\n");
    EXPECT_EQ(takeOutput(), "");
    // A name that is no relation (a typo) leaves a good file alone; appending it adds nothing.
    relToFile(vx, "rr", path("r.txt"), false);
    relToFile(vx, "rr", path("r.txt"), true);
    EXPECT_EQ(readFile("r.txt"), "r a b c\nr d e\nr a b c\nr d e\n");
    // Two calls but a single message.
    EXPECT_EQ(takeOutput(), "***Sorry, rr is not a relation in 'relToFile'\n");
}

}  // namespace
