// Unit tests of the TA scanner: token texts, line numbers, messages and INCLUDE.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/ta/scanner.h"
#include "interpreter/session.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// The TA scanner over files in a scratch working directory.
class TAScanTest : public ScratchDirTest {
protected:
    // Every token up to and including the first end-of-file token, joined by "|".
    std::string tokens(const std::string& name, std::string* lines = nullptr) {
        TAScan scan(vx);
        if (!scan.open(name)) return "<no open>";
        std::string r;
        for (int guard = 0; guard < 10000; ++guard) {
            const TAToken& t = scan.token();
            if (!r.empty()) r += "|";
            r += vx.names.numName(t.no);
            if (lines) *lines += (lines->empty() ? "" : " ") + std::to_string(t.lineNo);
            if (t.no == scan.names().eof) break;
            scan.scan();
        }
        return r;
    }

    std::ostringstream out;
    std::istringstream in;
    Session vx{out, in};
};

TEST_F(TAScanTest, TokenTexts) {
    struct Case {
        const char* text;
        const char* tokens;
    };
    const Case cases[] = {
        {"", "### EOF ###"},
        {"  \n\t\n// only a comment\n   // another\n", "### EOF ###"},
        {"a//b c // comment ( = )\nd", "a//b|c|d|### EOF ###"},
        {"x=y{z}(w)", "x|=|y|{|z|}|(|w|)|### EOF ###"},
        {"TUPLE: TUPLE :", "TUPLE:|TUPLE|:|### EOF ###"},
        {"'a\"b' \"c\\\"d\" \"e\\\\f\" \"g\\h\" 'i\\'j'", "a\"b|c\"d|e\\f|g\\h|i'j|### EOF ###"},
        {"\"=\" '(' \"\"", "=|(||### EOF ###"},
        {"it's a\\b \"x\"y", "it's|a\\b|x|y|### EOF ###"},
        {"a b\x7f c\nd", "a|b|### EOF ###"},
        {"\"in \x7f quotes\" z", "in \x7f quotes|z|### EOF ###"},
        {"last line without newline", "last|line|without|newline|### EOF ###"},
    };
    for (const Case& c : cases) {
        write("t.ta", c.text);
        EXPECT_EQ(tokens("t.ta"), c.tokens) << "input: " << c.text;
    }
    EXPECT_EQ(out.str(), "");
}

TEST_F(TAScanTest, ContinuedLinesKeepTheFirstLineNumber) {
    write("t.ta", "a\nb\\\nc d\n\ne \\\n\\\nf\n");
    std::string lines;
    EXPECT_EQ(tokens("t.ta", &lines), "a|bc|d|e|f|### EOF ###");
    EXPECT_EQ(lines, "1 2 2 5 5 8");
}

TEST_F(TAScanTest, MissingFinalQuote) {
    write("q.ta", "x \"open\ny 'two\\' \\\nz\n");
    EXPECT_EQ(tokens("q.ta"), "x|open|y|two' z|### EOF ###");
    EXPECT_EQ(out.str(),
              "***Error: [q.ta:1]: Missing final quote on string\n"
              "***Error: [q.ta:2]: Missing final quote on string\n");
}

TEST_F(TAScanTest, LongLinesAndCarriageReturnLineFeeds) {
    // Lines are read whole, across the reader's 256 KiB blocks; CR LF ends a line, also where
    // the CR is the last byte of a block; a lone CR belongs to the word.
    const std::string huge(262143, 'w');
    write("long.ta", huge + "\r\n" + std::string(760, 'v') + "\\\r\nvvvvv x\r\na\rb\r\n\r\n'q'\r\n");
    EXPECT_EQ(tokens("long.ta"), huge + "|" + std::string(765, 'v') + "|x|a\rb|q|### EOF ###");
    EXPECT_EQ(out.str(), "");
}

TEST_F(TAScanTest, EndOfFileRepeats) {
    write("t.ta", "a");
    TAScan scan(vx);
    ASSERT_TRUE(scan.open("t.ta"));
    for (int i = 0; i < 4; ++i) scan.scan();
    EXPECT_EQ(scan.token().no, scan.names().eof);
    EXPECT_EQ(scan.nextToken().no, scan.names().eof);
}

TEST_F(TAScanTest, SpecialCharactersSurviveANameTableReset) {
    write("t.ta", "a=(b)");
    const std::string first = tokens("t.ta");
    vx.names.resetNameTab();
    EXPECT_EQ(tokens("t.ta"), first);
    EXPECT_EQ(first, "a|=|(|b|)|### EOF ###");
}

TEST_F(TAScanTest, OpenFailure) {
    TAScan scan(vx);
    EXPECT_FALSE(scan.open("nothere.ta"));
    fs::create_directory("adir");
    EXPECT_FALSE(scan.open("adir"));
    EXPECT_EQ(out.str(),
              "***Error: Can't open TA file 'nothere.ta'\n***Error: Can't open TA file 'adir'\n");
}

TEST_F(TAScanTest, Include) {
    write("main.ta", "a INCLUDE inc.ta : b INCLUDE empty.ta : c INCLUDE inc.ta d e\n");
    write("inc.ta", "i1 INCLUDE inner.ta : i2");
    write("inner.ta", "n1");
    write("empty.ta", "// nothing\n");
    EXPECT_EQ(tokens("main.ta"), "a|i1|n1|i2|b|c|i1|n1|i2|e|### EOF ###");
    EXPECT_EQ(out.str(), "***Error: Missing colon ':' after: INCLUDE inc.ta\n");
}

TEST_F(TAScanTest, IncludeFailureLeavesTheNameAsAToken) {
    write("main.ta", "a INCLUDE gone.ta : b");
    EXPECT_EQ(tokens("main.ta"), "a|gone.ta|:|b|### EOF ###");
    EXPECT_EQ(out.str(), "***Error: Can't open TA file '" + fs::current_path().string() + "/gone.ta'\n");
}

TEST_F(TAScanTest, FortyFilesAtMost) {
    // f1 includes f2 ... ; f40's include of f41 is refused and its name read as a token.
    for (int i = 1; i <= 41; ++i)
        write("f" + std::to_string(i) + ".ta",
              "t" + std::to_string(i) + " INCLUDE f" + std::to_string(i + 1) + ".ta :");
    const std::string toks = tokens("f1.ta");
    EXPECT_NE(toks.find("t40|f41.ta|:|### EOF ###"), std::string::npos) << toks;
    EXPECT_EQ(toks.find("t41"), std::string::npos);
    EXPECT_EQ(out.str(), "***Error: Too many INCLUDE files nested\n");
}

TEST_F(TAScanTest, SelfIncludeStopsAtTheLimit) {
    // Once: the file is read 40 times. Twice: later cyclic includes are refused, so the
    // read stays linear instead of doubling at every level.
    write("once.ta", "x INCLUDE once.ta : y\n");
    std::string toks = tokens("once.ta");
    size_t ys = 0;
    for (size_t p = 0; (p = toks.find("|y", p)) != std::string::npos; ++p) ++ys;
    EXPECT_EQ(ys, 40u);
    EXPECT_EQ(out.str(), "***Error: Too many INCLUDE files nested\n");

    out.str("");
    write("twice.ta", "x INCLUDE twice.ta : INCLUDE twice.ta : y\n");
    toks = tokens("twice.ta");
    ys = 0;
    for (size_t p = 0; (p = toks.find("|y", p)) != std::string::npos; ++p) ++ys;
    EXPECT_EQ(ys, 40u);
}

}  // namespace
