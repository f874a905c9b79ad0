// The binary dump: exact layout, a faithful round trip, and refusal of unsound files
// without touching the working state.
#include "formats/dump.h"

#include <cstring>

#include "factbase/variables.h"

#include "formats_fixture.h"

namespace {

// Copies the bytes rather than casting the pointer, which avoids alignment and aliasing trouble.
// The value is taken in the machine's own byte order, and off + 4 must not pass the end of b.
int32_t intAt(const std::string& b, size_t off) {
    int32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}
void setInt(std::string& b, size_t off, int32_t v) { std::memcpy(b.data() + off, &v, 4); }

// Replaces each "digits.digit" (a time in seconds) by "T".
std::string maskSeconds(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size();) {
        size_t j = i;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        // Needs digits, a point and one more digit, so "12.5" turns into "T" while a count such as
        // 200001 is copied digit by digit. The bound on j + 1 keeps a text ending in "12." from
        // being read past its end.
        if (j > i && j + 1 < s.size() && s[j] == '.' && std::isdigit(static_cast<unsigned char>(s[j + 1]))) {
            r += 'T';
            // Skips the point and exactly one decimal; of "1.25" the 5 would remain after the T.
            i = j + 2;
        } else {
            r += s[i];
            ++i;
        }
    }
    return r;
}

TEST_F(FormatsTest, DumpLayout) {
    add("calls", "main", "foo");
    add("calls", "foo", "");
    // No tuple uses this name or the next, so finding them in the file shows that the whole name
    // table is written.
    vx.names.nameNum("unused");
    vx.names.nameNum(std::string(4095, 'z'));
    writedb(vx, path("d.bin"));
    const int n = 2, m = vx.names.nameCount();
    EXPECT_EQ(m, 11);  // five start-up names, four used, one unused and the long one
    const std::string b = readFile("d.bin");
    // The fixed 24 bytes are three marks, the code and two counts, 4 bytes each. Each tuple takes
    // three 4-byte numbers and each name a record of 4095 bytes: 24 + 24 + 45045 = 45093 here.
    ASSERT_EQ(b.size(), static_cast<size_t>(24 + 12 * n + 4095 * m));
    EXPECT_EQ(b.substr(0, 4), "#TA#");
    EXPECT_EQ(intAt(b, 4), 373737);
    EXPECT_EQ(intAt(b, 8), n);
    EXPECT_EQ(intAt(b, 12), m);
    // Tuples lie column by column, not row by row. The store counts from 1 and the file from 0, so
    // with n = 2 the columns start at 16, 24 and 32, and the target of tuple 2 is at 36.
    EXPECT_EQ(intAt(b, 16), vx.db.DBRel[1]);          // relation column
    EXPECT_EQ(intAt(b, 16 + 4 * n), vx.db.DBSrc[1]);  // source column
    EXPECT_EQ(intAt(b, 16 + 8 * n + 4), vx.db.DBTrg[2]);
    EXPECT_EQ(b.substr(16 + 12 * n, 4), "#TA#");
    // Name k has its record at names + 4095 * (k - 1), which puts "calls", name 6, at 4095 * 5.
    const size_t names = 20 + 12 * n;
    EXPECT_EQ(std::string(b.c_str() + names), "=");  // record of name 1, zero-terminated
    EXPECT_EQ(std::string(b.c_str() + names + 4095 * 5), "calls");
    // Taken by length, since reading up to a zero byte would run on into the final mark.
    EXPECT_EQ(b.substr(names + 4095 * 10, 4095), std::string(4095, 'z'));  // full record, no zero byte
    EXPECT_EQ(b.substr(b.size() - 4), "#TA#");
    EXPECT_EQ(takeOutput(), "Outputting (compressed): " + path("d.bin") + "\nWrote 2 tuples and 11 names into file " +
                                path("d.bin") + "\n");
}

TEST_F(FormatsTest, DumpRoundTripKeepsNumbersAndClearsVariables) {
    // So many tuples exceed what a fresh session holds, which makes readdb enlarge the store, as
    // the output expected below shows. The names are few: five at start-up, two relations, seven
    // sources, the empty target and the one interned next make 16.
    for (int i = 0; i < 200001; ++i) add(i % 2 ? "b" : "a", "s" + std::to_string(i % 7), "");
    vx.names.nameNum("only interned");
    std::vector<std::string> names;
    for (int k = 1; k <= vx.names.nameCount(); ++k) names.push_back(vx.names.numNameStr(k));
    const auto before = tuples(vx);
    writedb(vx, path("d.bin"));

    std::ostringstream out2;
    Session other(out2, in);
    // Takes a number in the other session first, so a load that added to the old table instead of
    // replacing it would shift the numbers.
    other.names.nameNum("something else");
    // Sets hold name numbers, which mean nothing once the table is replaced, so variables must not
    // outlive the load.
    makeSetVar(other, "s", newEmptySet());
    makeSTRINGVar(other, "t", "x");
    other.opt.timing = true;
    readdb(other, path("d.bin"));
    EXPECT_EQ(tuples(other), before);
    ASSERT_EQ(other.names.nameCount(), static_cast<int>(names.size()));
    for (int k = 1; k <= other.names.nameCount(); ++k) EXPECT_EQ(other.names.numName(k), names[k - 1]);
    // Looking the name up by its text must find its old number, 16; without a rebuilt hash it
    // would be added again as 17.
    EXPECT_EQ(other.names.nameNum("only interned"), static_cast<int>(names.size()));
    EXPECT_TRUE(other.vars.setVars.empty());
    EXPECT_TRUE(other.vars.STRINGVars.empty());
    // The dump has no list of relations, so they have to be found again from the relation column.
    EXPECT_TRUE(isRel(other, "a") && isRel(other, "b"));
    const std::string o = maskSeconds(out2.str());
    EXPECT_EQ(o, "Inputting (compressed): " + path("d.bin") +
                     "\n***Vexa increasing max tuples (DB size) to: 300000\n"
                     " Time to read tuples: T\n Time to read names: T\n Time to hash names: T\n"
                     "    Relations are\n        a,\n        b\n Time to find relation names: T\n"
                     "Read 200001 tuples and 16 names from file " + path("d.bin") + "\n");
}

// One way to spoil a sound dump and the answer expected. The sound one has 24 + 12 * 2 + 4095 * 9
// = 36903 bytes, with columns at 16, 24 and 32 and the second mark at 40.
struct Damage {
    const char* what;
    void (*apply)(std::string& b);
    const char* message;  // start of the refusal line
};

// The sound dump these damages start from: 2 tuples over 9 names.
const Damage damages[] = {
    {"empty file", [](std::string& b) { b.clear(); }, "***In readdb, wrong header (1): ''"},
    {"other header", [](std::string& b) { b[2] = 'B'; }, "***In readdb, wrong header (1): '#TB#'"},
    {"ends in the header", [](std::string& b) { b.resize(10); }, "***In readdb, bad sizes: file '"},
    {"negative count", [](std::string& b) { setInt(b, 8, -1); }, "***In readdb, bad sizes\n"},
    {"other code", [](std::string& b) { setInt(b, 4, 373738); }, "***In readdb, wrong code: 373738"},
    {"huge tuple count", [](std::string& b) { setInt(b, 8, 0x7fffffff); }, "***In readdb, bad sizes: 2147483647 tuples"},
    {"huge name count", [](std::string& b) { setInt(b, 12, 0x7fffffff); }, "***In readdb, bad sizes: 2 tuples and 2147483647 names"},
    {"one byte short", [](std::string& b) { b.pop_back(); }, "***In readdb, bad sizes: 2 tuples and 9 names need 36903 bytes"},
    {"one byte over", [](std::string& b) { b.push_back('x'); }, "***In readdb, bad sizes: 2 tuples and 9 names need 36903 bytes"},
    {"second mark", [](std::string& b) { b[16 + 24] = '!'; }, "***In readdb, wrong header (2): '!TA#'"},
    {"final mark", [](std::string& b) { b.back() = '!'; }, "***In readdb, wrong header (3): '#TA!'"},
    {"name number 0", [](std::string& b) { setInt(b, 16 + 8, 0); }, "***In readdb, name number 0 of tuple 1 lies outside 1..9"},
    {"name number past the names", [](std::string& b) { setInt(b, 16 + 8 * 2 + 4, 10); },
     "***In readdb, name number 10 of tuple 2 lies outside 1..9"},
};

TEST_F(FormatsTest, UnsoundDumpsLeaveTheStateAlone) {
    add("r", "a", "b");
    add("r", "b", "c");
    writedb(vx, path("good.bin"));
    const std::string good = readFile("good.bin");
    ASSERT_EQ(good.size(), 36903u);
    // Makes the state differ from the dump, with three tuples against two, so that even a partial
    // load would show.
    add("later", "x", "y");
    makeSetVar(vx, "s", newSingletonSet(vx.names.nameNum("a")));
    makeSTRINGVar(vx, "t", "text");
    const auto before = tuples(vx);
    const int names = vx.names.nameCount();
    takeOutput();
    for (const Damage& d : damages) {
        std::string b = good;
        d.apply(b);
        writeFile("bad.bin", b);
        readdb(vx, path("bad.bin"));
        const std::string o = takeOutput();
        const std::string head = "Inputting (compressed): " + path("bad.bin") + "\n";
        EXPECT_EQ(o.substr(0, head.size() + std::strlen(d.message)), head + d.message) << d.what;
        // Two line ends mean the announcement and a single refusal, with no further message after
        // it.
        EXPECT_EQ(std::count(o.begin(), o.end(), '\n'), 2) << d.what << ": " << o;
        EXPECT_EQ(tuples(vx), before) << d.what;
        EXPECT_EQ(vx.names.nameCount(), names) << d.what;
        EXPECT_TRUE(isSetVar(vx, "s") && isSTRINGVar(vx, "t")) << d.what;
        // The input file must be closed on every way out, refusals included.
        EXPECT_EQ(vx.files.lastFileName, noOpenFile) << d.what;
    }
    readdb(vx, path("missing.bin"));
    EXPECT_EQ(takeOutput(), "Inputting (compressed): " + path("missing.bin") + "\n*** Open 'read' fails for '" +
                                path("missing.bin") + "'\n");
    EXPECT_EQ(tuples(vx), before);
    readdb(vx, path("good.bin"));  // and the sound one replaces everything
    EXPECT_EQ(vx.db.DBSize, 2);
    EXPECT_FALSE(isSetVar(vx, "s"));
}

TEST_F(FormatsTest, WritedbReportsWriteFailure) {
    add("r", "a", "b");
    // This device opens normally but fails writes for lack of space, so the error has to be
    // noticed after opening, perhaps only on flushing.
    writedb(vx, "/dev/full");
    EXPECT_EQ(takeOutput(), "Outputting (compressed): /dev/full\n***Error: Could not write file '/dev/full'\n");
}

}  // namespace

namespace {
TEST_F(FormatsTest, WritedbRefusesANameItCannotHold) {
    // One character more than a record can hold. It is name 7, after the five start-up names and
    // "r".
    add("r", std::string(4096, 'x'), "b");
    writedb(vx, path("d.bin"));
    EXPECT_EQ(takeOutput(), "Outputting (compressed): " + path("d.bin") +
                                "\n***Error: Name number 7 is longer than 4095 characters; no dump written to '" +
                                path("d.bin") + "'\n");
    // The names must be checked before the file is opened, or an empty or partial dump would stay
    // behind.
    EXPECT_FALSE(std::filesystem::exists(path("d.bin")));
}
}  // namespace
