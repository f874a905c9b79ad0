// fixfix and emitta.
#include <filesystem>
#include <fstream>

#include "analysis_fixture.h"

namespace {

// The eight facts leave five: the fetch and filedef facts vanish, and the two h facts end as one h
// call k. In *^main^3 both the leading mark and the ^3 tail go, ^^g loses just one caret, and the
// fact under other keeps its carets.
TEST_F(AnalysisTest, FixfixCleansAndDropsMarkedNames) {
    fact("*^main^3", "call", "^printf");
    fact("f^2", "fetch", "*^a^b");
    fact("^^g", "store", "v");
    fact("a.c", "filedcl", "^x");
    fact("^a.c", "filedef", "y^1");
    fact("^p", "other", "^q");
    fact("h", "call", "*^^k");
    fact("h", "call", "^^k");
    EXPECT_EQ(run("fixfix now"), "");
    EXPECT_EQ(store(), (Lines{"main call printf", "^g store v", "a.c filedcl x", "^p other ^q", "h call k"}));
}

// The second word makes it a command; without it the word is evaluated and printed as a literal.
TEST_F(AnalysisTest, FixfixAloneIsALiteral) {
    EXPECT_EQ(run("fixfix"), "Literal value: fixfix\n");
}

class Emitta : public AnalysisTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("vexa-emitta-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A file that cannot be opened reads as an empty string, so a missing output shows up as a
    // failed comparison.
    static std::string slurp(const std::filesystem::path& p) {
        std::ifstream f(p);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
};

TEST_F(Emitta, WritesNumbersIntoTheDirectory) {
    fact("a", "r", "b");
    fact("b", "s", "c");
    setVar("subs", {"a", "b"});
    setVar("mods", {"c"});
    setVar("D", {dir.string()});
    EXPECT_EQ(run("emitta subs mods D"), "");
    auto n = [&](const char* s) { return std::to_string(num(s)); };
    // Subsystems come first, then modules, and a blank line ends the file.
    EXPECT_EQ(slurp(dir / "tmp1"), "$INSTANCE " + n("a") + " subsystem\n$INSTANCE " + n("b") +
                                       " subsystem\n$INSTANCE " + n("c") + " module\n\n");
    // Each tuple is written relation first, so a r b becomes the numbers of r, a, b.
    EXPECT_EQ(slurp(dir / "tmp2"), n("r") + " " + n("a") + " " + n("b") + "\n" + n("s") + " " + n("b") + " " + n("c") + "\n");
}

TEST_F(Emitta, RefusesEmptyDirectorySetAndReportsOpenFailure) {
    setVar("none", {});
    EXPECT_EQ(run("emitta none none none"), "***Error: emitta needs a directory: the set 'none' is empty\n");
    const std::string missing = (dir / "missing").string();
    setVar("D", {missing});
    // The empty sets pass as the first two operands; just the directory operand must have an
    // element.
    EXPECT_EQ(run("emitta none none D"), "*** Open 'put' fails for '" + missing + "/tmp1'\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "tmp1"));
}

}  // namespace
