// Unit tests of the TA reader and writer: list names, round trips of awkward names,
// messages from included files, and the progress lines of the writers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "factbase/tuplestore.h"
#include "formats/ta/reader.h"
#include "formats/ta/writer.h"
#include "interpreter/session.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

class TAReadWriteTest : public ScratchDirTest {
protected:
    std::string name(int n) { return vx.names.numNameStr(n); }
    // The store as "src rel trg" lines.
    std::string triples() {
        std::string r;
        for (int i = 1; i <= vx.db.DBSize; ++i)
            r += "<" + name(vx.db.DBSrc[i]) + "|" + name(vx.db.DBRel[i]) + "|" +
                 name(vx.db.DBTrg[i]) + ">\n";
        return r;
    }

    std::ostringstream out;
    std::istringstream in;
    Session vx{out, in};
};

TEST_F(TAReadWriteTest, NestedListNamesTheInnerListByNumber) {
    write("l.ta", "FACT ATTRIBUTE :\ny { l = (p (q r) s) e = () }\n");
    getta(vx, "l.ta", true);
    ASSERT_EQ(vx.db.DBSize, 2);
    const int inner = vx.names.find("[_q,_r_]");
    ASSERT_GT(inner, 0);
    const int outer = vx.names.find("[_p,_$LIST_" + std::to_string(inner) + ",_s_]");
    ASSERT_GT(outer, 0);
    EXPECT_EQ(name(vx.db.DBTrg[1]), "$LIST_" + std::to_string(outer));
    EXPECT_EQ(name(vx.db.DBTrg[2]), "$LIST_" + std::to_string(vx.names.find("[__]")));
}

TEST_F(TAReadWriteTest, AwkwardNamesReadBackAsWritten) {
    // Every name here must come back from putta + getta as one token of the same text.
    const char* awkward[] = {"plain",  "a b",    "tab\tin", "q\"uote", "",      "f(x)", "a=b",
                             "{x}",    "//c",    "a//b",    "'q",      "it's",  "end\\",
                             "x y\\",  "a\\\\b", "s p\\'q", "\\",      "d\x7f" "el",
                             "\\\"",   "[_a_]",  "$LIST_1", "$LIST_x", "No_Attr2", "cr\r", "c\rr"};
    const int rel = vx.names.nameNum("rel");
    for (const char* a : awkward) {
        const int n = vx.names.nameNum(a);
        insertDB(vx, n, rel, n);
        insertDB(vx, n, vx.names.nameNum(std::string("@_") + a), n);
        insertDB(vx, vx.names.nameNum(std::string("[?") + a + "?]"), vx.names.nameNum("@_k"), n);
    }
    const std::string before = triples();
    putta(vx, "w.ta");
    out.str("");
    getta(vx, "w.ta", true);
    EXPECT_EQ(triples(), before);
    EXPECT_EQ(out.str().find("***"), std::string::npos) << out.str();
}

TEST_F(TAReadWriteTest, RandomNamesReadBackByteForByte) {
    // Names drawn from the characters that quoting, escapes, lines and the syntax care about,
    // bytes that are no UTF-8, the keywords, and lengths up to the longest name: every one
    // comes back from putta + getta as itself, as a tuple's relation, source and target, an
    // attribute's name and value, and inside an entity.
    const std::string alphabet = std::string(" \t\n\r\"'\\=:{}()/$@[]_,\x7f\xff\xc3" "ab", 24);
    const char* keywords[] = {"SCHEME", "FACT", "TUPLE", "ATTRIBUTE", "TUPLE:", "ATTRIBUTE:", "INCLUDE", ":",
                              "### EOF ###", "No_Attr", "\\x0a", "a\\x0D", "\\x0g"};
    std::mt19937 random(7);
    std::vector<std::string> names(std::begin(keywords), std::end(keywords));
    for (int i = 0; i < 400; ++i) {
        const size_t len = i % 50 == 0 ? 4000 + random() % 96 : 1 + random() % 12;
        std::string s;
        for (size_t k = 0; k < len; ++k) s += alphabet[random() % alphabet.size()];
        names.push_back(s);
    }
    const int rel = vx.names.nameNum("rel"), attr = vx.names.nameNum("@_a");
    for (size_t i = 0; i < names.size(); ++i) {
        const int n = vx.names.nameNum(names[i]), m = vx.names.nameNum(names[(i + 1) % names.size()]);
        insertDB(vx, n, rel, m);
        insertDB(vx, m, n, n);
        insertDB(vx, n, attr, m);
        insertDB(vx, vx.names.nameNum("[?" + names[i].substr(0, 100) + "?]"), attr, n);
    }
    const std::string before = triples();
    putta(vx, "random.ta");
    out.str("");
    getta(vx, "random.ta", true);
    EXPECT_EQ(triples(), before);
    EXPECT_EQ(out.str().find("***"), std::string::npos) << out.str().substr(0, 2000);
}

TEST_F(TAReadWriteTest, LongEdgeEntityIsWrittenWhole) {
    // An edge name too long for "(R S T)" would read back as ###DummyEDGE###.
    const std::string longEdge = "[_" + std::string(124, 'r') + ",_" + std::string(123, 's') + ",_t_]";
    insertDB(vx, vx.names.nameNum(longEdge), vx.names.nameNum("@_k"), vx.names.nameNum("v"));
    insertDB(vx, vx.names.nameNum("[_calls,_main,_foo_]"), vx.names.nameNum("@_k"),
             vx.names.nameNum("v"));
    putta(vx, "e.ta");
    EXPECT_EQ(read("e.ta"), "FACT ATTRIBUTE :\n" + longEdge + "\t{ k = v }\n(calls main foo)\t{ k = v }\n");
}

TEST_F(TAReadWriteTest, SelfNestedListIsWrittenAsAName) {
    // A list text that names itself: "[_$LIST_n_]" with number n.
    const int next = vx.names.nameCount() + 1;
    const std::string self = "[_$LIST_" + std::to_string(next) + "_]";
    ASSERT_EQ(vx.names.nameNum(self), next);
    insertDB(vx, vx.names.nameNum("x"), vx.names.nameNum("@_k"),
             vx.names.nameNum("$LIST_" + std::to_string(next)));
    putta(vx, "s.ta");
    EXPECT_EQ(read("s.ta"), "FACT ATTRIBUTE :\nx\t{ k = ($LIST_" + std::to_string(next) + ") }\n");
}

TEST_F(TAReadWriteTest, SyntaxErrorsInIncludedFilesNameTheirPath) {
    write("main.ta", "FACT TUPLE :\nINCLUDE inc.ta :\n");
    write("inc.ta", "\ncalls a\n");
    getta(vx, "main.ta", true);
    EXPECT_NE(out.str().find("***TA Syntax error[main.ta:3]: Unexpected EOF in: "), std::string::npos)
        << out.str();
    write("main2.ta", "FACT TUPLE :\nINCLUDE inc2.ta :\n");
    write("inc2.ta", "\n\ncalls a FACT\n");
    out.str("");
    getta(vx, "main2.ta", true);
    EXPECT_NE(out.str().find("***TA Syntax error[" + fs::current_path().string() +
                             "/inc2.ta:3]: Order error in: 'FACT ### EOF ### ... '"),
              std::string::npos)
        << out.str();
}

TEST_F(TAReadWriteTest, LongNamesReadBackWhole) {
    // Lines of any length read back: a name of the longest kind Vexa holds, in a tuple and
    // in an attribute, and a thousand tuples after it.
    const std::string longName(4095, 'n'), longer = std::string(2000, 'q') + " \"x\"";
    insertDB(vx, vx.names.nameNum(longName), vx.names.nameNum("calls"), vx.names.nameNum(longer));
    insertDB(vx, vx.names.nameNum(longer), vx.names.nameNum("@_" + longName), vx.names.nameNum(longName));
    for (int i = 0; i < 1000; ++i)
        insertDB(vx, vx.names.nameNum("f" + std::to_string(i)), vx.names.nameNum("calls"), vx.names.nameNum("g"));
    const std::string before = triples();
    putta(vx, "long.ta");
    out.str("");
    getta(vx, "long.ta", true);
    EXPECT_EQ(triples(), before);
    EXPECT_EQ(out.str().find("***"), std::string::npos) << out.str();
}

TEST_F(TAReadWriteTest, AFailedIncludeLeavesEverythingAsItWas) {
    write("good.ta", "FACT TUPLE :\ncalls main init\n");
    getta(vx, "good.ta", true);
    const std::string before = triples();
    const int names = vx.names.nameCount();
    const size_t relations = vx.db.relNames.size();
    // The INCLUDE comes after tuples that were already stored; the binary file is refused whole.
    write("main.ta", "FACT TUPLE :\ncalls a b\nINCLUDE bin.ta :\ncalls c d\n");
    write("bin.ta", std::string("calls x y\n\0\0\0\0\0\0", 16));
    for (bool replacing : {true, false}) {
        out.str("");
        getta(vx, "main.ta", replacing);
        EXPECT_EQ(triples(), before);
        EXPECT_EQ(vx.names.nameCount(), names);
        EXPECT_EQ(vx.db.relNames.size(), relations);
        EXPECT_EQ(out.str(), "Inputting TA: main.ta\n***Error: File '" + fs::current_path().string() +
                                 "/bin.ta' looks binary (NUL bytes), not text; nothing was read\n");
    }
    // The names forgotten are interned anew with the numbers they would have had.
    EXPECT_EQ(vx.names.nameNum("a"), names + 1);
    EXPECT_EQ(vx.names.find("b"), 0);
}

TEST_F(TAReadWriteTest, ProgressLines) {
    const int rel = vx.names.nameNum("calls");
    for (int i = 1; i <= 2000; ++i)
        insertDB(vx, vx.names.nameNum("s" + std::to_string(i)), rel, vx.names.nameNum("t"));
    vx.opt.progress = true;
    putta(vx, "p.ta");
    EXPECT_EQ(out.str(),
              "Outputting TA: p.ta\n"
              " 1000 calls    s1000          t\n"
              " 2000 calls    s2000          t\n"
              "Wrote 2000 TA lines into file p.ta\n");
}

}  // namespace
