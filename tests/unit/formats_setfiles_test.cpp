// List and set files: lines as names, repeats, the line limit, paths and messages.
#include "formats/listfiles.h"
#include "formats/setfiles.h"
#include "factbase/variables.h"

#include "formats_fixture.h"

namespace {

// Gives the texts behind name numbers, keeping order and repeats, so tests need not depend on how
// names are numbered.
std::vector<std::string> texts(const Session& v, const std::vector<int>& ns) {
    std::vector<std::string> r;
    for (int n : ns) r.push_back(v.names.numNameStr(n));
    return r;
}

// Fixes how lines become names: an empty file has none, a lone line end gives one empty name, and
// a last line without a line end still counts. Quotes and blanks are ordinary here, and several
// CRs before LF all go, whereas the RSF reader drops one.
TEST_F(FormatsTest, ListFileLinesAreNames) {
    struct Case {
        std::string file;
        std::vector<std::string> want;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a b\n\"q\" \t\r\nlast", {"a b", "\"q\" \t", "last"}},  // CR LF ends a line
        {"a\rb\r\r\nc\r", {"a\rb", "c"}},  // CRs that end a line go with it
        {"x\nx\ny\n", {"x", "x", "y"}},
    };
    for (const Case& c : cases) {
        writeFile("l.txt", c.file);
        std::vector<int> got;
        EXPECT_EQ(fileToList(vx, path("l.txt"), got, 50000), ListRead::Ok);
        EXPECT_EQ(texts(vx, got), c.want);
    }
    EXPECT_EQ(takeOutput(), "");
}

// What is read must be written back byte for byte, the empty line included. The two failures must
// stay distinct: /dev/full opens but refuses the data, a missing directory stops the open.
TEST_F(FormatsTest, ListFileWriteReproducesLines) {
    writeFile("l.txt", "a b\n\n\"q\"\n");
    std::vector<int> got;
    fileToList(vx, path("l.txt"), got, 50000);
    EXPECT_EQ(listToFile(vx, got, path("m.txt")), WriteResult::Ok);
    EXPECT_EQ(readFile("m.txt"), "a b\n\n\"q\"\n");
    EXPECT_EQ(listToFile(vx, got, "/dev/full"), WriteResult::WriteFailed);
    EXPECT_EQ(listToFile(vx, got, path("no/dir/m.txt")), WriteResult::OpenFailed);
}

TEST_F(FormatsTest, SetFileOverTheLimitKeepsTheFirstLines) {
    std::string file;
    for (int i = 1; i <= 50002; ++i) file += "n" + std::to_string(i) + "\n";
    writeFile("big.txt", file);
    getset(vx, "s", SetFilePath{"s", "s"});  // relative: not found
    takeOutput();
    const std::string p = path("big.txt");
    // The first member is the path that is opened and shown in the warning, the second the name
    // shown in the "Read" line.
    getset(vx, "s", SetFilePath{p, "big.txt"});
    EXPECT_EQ(findSetValue(vx, "s").size(), 50000);
    // Index 49999 is the 50000th item, so n50000 there proves that the first lines were kept and
    // the last two dropped.
    EXPECT_EQ(vx.names.numName(findSetValue(vx, "s").at(49999)), "n50000");
    const std::string o = takeOutput();  // after the name-table growth lines
    EXPECT_TRUE(o.ends_with("***Vexa increasing max names to: 110000\n***Warning: File '" + p +
                            "' has more than 50000 lines; keeping the first 50000\n"
                            "***Hint: 'option nolimits' lifts this limit\n"
                            "Read 50000 items from file big.txt\n"))
        << o;
    // With the limit lifted the same file gives all 50002 items and no warning.
    vx.opt.noLimits = true;
    getset(vx, "s", SetFilePath{p, "big.txt"});
    EXPECT_EQ(findSetValue(vx, "s").size(), 50002);
    EXPECT_EQ(takeOutput(), "Read 50002 items from file big.txt\n");
}

TEST_F(FormatsTest, GetsetAndPutset) {
    writeFile("members", "b\na\nb\n");
    const std::string d = dir.string();
    makeSTRINGVar(vx, "dirName", d);
    // The word after the file name is a string variable holding the directory; messages on success
    // still show the bare name.
    run("getset s \"members\" dirName");
    // Repeats stay, as in the file.
    EXPECT_EQ(texts(vx, findSetValue(vx, "s").items()), (std::vector<std::string>{"b", "a", "b"}));
    EXPECT_EQ(takeOutput(), "Read 3 items from file members\n");

    run("putset s 'copy' dirName");
    EXPECT_EQ(readFile("copy"), "b\na\nb\n");
    EXPECT_EQ(takeOutput(), "Wrote 3 items to file copy\n");

    run("putset s '/dev/full'");
    EXPECT_EQ(takeOutput(), "***Error: Could not write file '/dev/full'\n");
    run("putset nope 'copy' dirName");
    EXPECT_EQ(takeOutput(), "***Sorry, nope is not a set in 'putset'\n");

    // A file that cannot be opened: the set becomes empty, and nothing claims it was written.
    run("getset s 'missing' dirName");
    // Unlike a failed replacing getdb, which keeps the old facts, a failed getset leaves the set
    // empty.
    EXPECT_TRUE(findSetValue(vx, "s").empty());
    EXPECT_EQ(takeOutput(), "*** Open 'get' fails for '" + d + "/missing'\nRead 0 items from file missing\n");
    makeSTRINGVar(vx, "badDir", d + "/no/such");
    run("putset s 'copy' badDir");
    // The exact comparison also rules out a "Wrote" line after the failed open.
    EXPECT_EQ(takeOutput(), "*** Open 'put' fails for '" + d + "/no/such/copy'\n");
}

TEST_F(FormatsTest, SetFileWordsThatAreNotStringsAreTakenLiterally) {
    run("s := { a }");
    takeOutput();
    // The bare word is no string variable, so it serves as the file name itself. With no directory
    // given, the file lands in the working directory and not in the scratch one, so the test has
    // to remove it.
    run("putset s plain");
    EXPECT_EQ(takeOutput(), "***Warning: Treating 'plain' as a string literal\nWrote 1 items to file plain\n");
    std::filesystem::remove("plain");
}

}  // namespace
