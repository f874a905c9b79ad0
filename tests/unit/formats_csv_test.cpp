// CSV files: awkward names survive putcsv then getcsv across many read blocks, records end
// where other tools end them, and a faulty file leaves tuples, relations and names as they were.
#include "formats/csv.h"
#include "formats_fixture.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Looks rel up with nameNum, which adds an unknown name to the table, so don't call this where a
// test compares name counts. The order of the pairs counts in the comparisons.
Pairs pairsOf(Session& vx, const std::string& rel) {
    Pairs r;
    for (int i : relPositions(vx, vx.names.nameNum(rel)))
        r.emplace_back(vx.names.numNameStr(vx.db.DBSrc[i]), vx.names.numNameStr(vx.db.DBTrg[i]));
    return r;
}

TEST_F(FormatsTest, CsvRoundTripKeepsEveryNameAcrossBlocks) {
    const std::vector<std::string> awkward = {
        "plain", "with,comma", "\"quoted\"", "a\"\"b", "new\nline", "cr\r\nlf", "lone\rcr", "", " lead",
        "trail ", "\ttab", "caf\xc3\xa9", ",", "\"", "\r", "\n", "\r\n", "ends in cr\r",
    };
    // Enough rows for several 256 KiB blocks, so that quotes and CR LF pairs fall on their edges.
    Pairs want;
    // Every third source gets the suffix 0, the others their row number, so some rows repeat: rows
    // 0 and 18 are both "plain0" to "plain", and both must come back. Targets have no suffix, so
    // the empty name occurs too, first in row 1 (1 * 7 % 18 = 7).
    for (int i = 0; i < 40000; ++i)
        want.emplace_back(awkward[static_cast<size_t>(i) % awkward.size()] + std::to_string(i % 3 ? i : 0),
                          awkward[static_cast<size_t>(i * 7) % awkward.size()]);
    for (const auto& [s, t] : want) add("calls", s, t);
    putcsv(vx, path("calls.csv"), vx.names.nameNum("calls"));
    getcsv(vx, path("calls.csv"), "copy");
    EXPECT_EQ(pairsOf(vx, "copy"), want);
    EXPECT_NE(takeOutput().find("Read 40000 tuples into copy from file"), std::string::npos);
}

TEST_F(FormatsTest, CsvRecordsEndWhereOtherToolsEndThem) {
    // The first record is a heading and gives no tuple. Blank lines are skipped, yet a lone comma
    // is a record of two empty names. Spaces belong to the name.
    const struct {
        const char* text;
        Pairs want;
    } cases[] = {
        {"", {}},
        {"source,target", {}},
        {"h,h\na,b", {{"a", "b"}}},
        {"h,h\r\na,\"b\"", {{"a", "b"}}},
        {"h,h\r\n\r\n\n a , b \r\n", {{" a ", " b "}}},
        {"h,h\nlone\rcr,x\r", {{"lone\rcr", "x\r"}}},
        {"h,h\n\rfirst,x\n", {{"\rfirst", "x"}}},
        {"h,h\n,\n\"\",\"\"\"\"\n", {{"", ""}, {"", "\""}}},
        {"h,h\nin\"side,x\n", {{"in\"side", "x"}}},
    };
    for (const auto& c : cases) {
        writeFile("in.csv", c.text);
        // Every round loads into r again, so a load must replace the former tuples: two cases in a
        // row expect just the one pair a, b.
        getcsv(vx, path("in.csv"), "r");
        EXPECT_EQ(pairsOf(vx, "r"), c.want) << c.text;
        EXPECT_EQ(takeOutput().find("***"), std::string::npos) << c.text;
    }
}

TEST_F(FormatsTest, CsvFaultLoadsNothing) {
    const std::string longName(static_cast<size_t>(maxNameLength) + 1, 'n');
    const struct {
        std::string text, message;
    } cases[] = {
        {"one column\n", "1 column instead of 2 in file '@', line 1"},
        {"s,t\nfresh,x\n\n\"multi\nline\",y,z\n", "3 columns instead of 2 in file '@', line 4"},
        {"s,t\nfresh,x\nno comma\n", "1 column instead of 2 in file '@', line 3"},
        {"s,t\nfresh,\"open\nstill open\n", "Quoted field not closed in file '@', line 2"},
        {"s,t\nfresh,\"closed\"then\n", "Text after the closing quote of a field in file '@', line 2"},
        {std::string("s,t\nfresh,nul\0here\n", 19), "Character with code 0 in a name in file '@', line 2"},
        {"s,t\nfresh,x\n" + longName + ",y\n", "Name longer than 4095 in file '@', line 3"},
    };
    add("calls", "a", "b");
    add("r", "old", "tuple");
    const auto tuplesBefore = tuples(vx);
    const auto relsBefore = vx.db.relNames.items();
    const int namesBefore = vx.names.nameCount();
    takeOutput();
    for (const auto& c : cases) {
        writeFile("bad.csv", c.text);
        // r already holds a tuple that must survive; "new" must not come into being.
        for (const char* rel : {"r", "new"}) {
            getcsv(vx, path("bad.csv"), rel);
            std::string want = c.message;
            want.replace(want.find('@'), 1, path("bad.csv"));
            EXPECT_EQ(takeOutput(),
                      "Inputting: " + path("bad.csv") + "\n***Error: " + want + "; nothing was loaded\n");
            EXPECT_EQ(tuples(vx), tuplesBefore) << c.text;
            EXPECT_EQ(vx.db.relNames.items(), relsBefore) << c.text;
            // "fresh" stands before the fault in most files, so interning names while still
            // reading would raise this count.
            EXPECT_EQ(vx.names.nameCount(), namesBefore) << c.text;
        }
    }
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    writeFile("binary.csv", std::string("s,t\n\0\0\0\0\0", 9));
    getcsv(vx, path("binary.csv"), "r");
    EXPECT_NE(takeOutput().find("looks binary"), std::string::npos);
    EXPECT_EQ(tuples(vx), tuplesBefore);
}

}  // namespace
