// Vexa in scripts: what `option strict` stops on, `quit N`, the start-up flags, and the
// reference entries of `? WORD`.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "interpreter/lineedit.h"
#include "scratch_dir.h"
#include "session.h"

namespace {

struct Outcome {
    int status;
    std::string out;
};

// Runs `vexa ARGS...` over an empty standard input.
Outcome runVexa(std::vector<std::string> args) {
    std::ostringstream out;
    std::istringstream in;
    Session vx(out, in);
    args.insert(args.begin(), "vexa");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int status = runMain(vx, static_cast<int>(args.size()), argv.data());
    return {status, out.str()};
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class StrictTest : public ScratchDirTest {};

}  // namespace

// Each kind of error stops a script under --strict, right after its message, with one line
// naming the script and the line; without the flag the same script runs to its end.
TEST_F(StrictTest, EveryKindOfErrorStopsTheScript) {
    write("f.rsf", "call main a\ncall a b\n");
    std::string big;
    for (int i = 0; i <= 50000; ++i) big += "n" + std::to_string(i) + "\n";
    write("big.set", big);
    std::string words = "put", chars = "put ";
    for (int i = 0; i < 21; ++i) words += " w";
    chars.append(260, 'c');
    struct Row {
        const char* kind;
        std::string lines;    // from line 2 of the script on
        std::string message;  // what the error prints (a part of it)
        std::string stop;     // the line the stop names
    };
    const Row rows[] = {
        {"relation that names none", "x := cal+", "***Error: 'cal' names no relation, set or string", ""},
        {"set that names none", "slice Btre", "***Error: 'Btre' names no relation, set or string", ""},
        {"lone word that names none", "frobnicate", "***Error: 'frobnicate' names no relation, set or string", ""},
        {"form nobody handles", "y := dom { \"a\" }", "***Bad command:  tmp#", ""},
        {"line nobody handles", "x = 1 +", "***Sorry, bad command: x = 1 + \n", ""},
        {"undefined option", "option loud", "***Undefined option: loud", ""},
        {"missing parenthesis", "z := (call", "***Syntax error: Missing ')' in: z := ( call ", ""},
        {"words left over", "z := call call", "***Syntax error in Vexa command: z := call call ", ""},
        {"missing quote", "put 'abc", "***Error: Missing final quote on string: ''abc'", ""},
        {"missing parameter", "put $3", "***Missing parameter for $3", ""},
        {"exit with a stray word", "loop\nexit now\nend loop", "***Syntax error in: exit now ...", "line 3: exit now"},
        {"bad if test", "if 1 then\nput inside\nend if", "***Error: Bad 'if' test", ""},
        {"bad number", "n := 1 div 0", "***Error: Division by zero in 'div'", ""},
        {"failed load", "getdb \"missing.rsf\"", "*** Open 'get' fails for 'missing.rsf'", ""},
        {"failed write", "putdb \"no/such/dir/x.rsf\"", "*** Open 'put' fails for 'no/such/dir/x.rsf'", ""},
        {"script that cannot be opened", "exec \"nosuch.vx\"", "***Error, can't open command file 'nosuch.vx'", ""},
        {"line of more than 20 words", words, "***Command is too long", ""},
        {"line of more than 255 characters", chars, "***ERROR: Vexa can't handle long statement", ""},
        {"limit hit", "getset s \"big.set\"", "***Warning: File 'big.set' has more than 50000 lines", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        write("run.vx", "getdb \"f.rsf\"\n" + r.lines + "\nput after\n");
        const Outcome strict = runVexa({"--strict", "run.vx"});
        EXPECT_EQ(strict.status, 1);
        const std::string stop = r.stop.empty() ? "line 2: " + r.lines.substr(0, r.lines.find('\n')) : r.stop;
        EXPECT_TRUE(has(strict.out, r.message)) << strict.out;
        EXPECT_TRUE(has(strict.out, "***Stopped: run.vx " + stop + "\nVexa done.")) << strict.out;
        EXPECT_FALSE(has(strict.out, "inside")) << strict.out;
        EXPECT_FALSE(has(strict.out, "after")) << strict.out;

        const Outcome plain = runVexa({"run.vx"});
        EXPECT_EQ(plain.status, 0);
        EXPECT_TRUE(has(plain.out, "after \n")) << plain.out;
        EXPECT_FALSE(has(plain.out, "***Stopped")) << plain.out;
    }
}

// Warnings that leave the result as meant stay warnings under strict.
TEST_F(StrictTest, WarningsDoNotStop) {
    write("f.rsf", "call main a\n");
    write("run.vx",
          "getdb f.rsf\n"                  // a plain word as a file name
          "s := \"main\" . call\n"         // a string used as a set
          "x = call\n"                     // = instead of :=
          "if true\nput inside\nend if\n"  // if without then
          "put after\n");
    const Outcome r = runVexa({"--strict", "run.vx"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "***Warning: Treating 'f.rsf' as a string literal")) << r.out;
    EXPECT_TRUE(has(r.out, "inside \nafter \n")) << r.out;
}

// The stop line names the innermost script and its line; an error in a script it runs stops
// the whole run.
TEST_F(StrictTest, StopNamesTheInnermostScript) {
    write("inner.vx", "put one\n\nx := nosuch\nput two\n");
    write("run.vx", "option strict\nexec \"inner.vx\"\nput three\n");
    const Outcome r = runVexa({"run.vx"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.out, "one \n***Error: 'nosuch' names no relation, set or string\n"
                           "***Stopped: inner.vx line 3: x := nosuch\nVexa done."))
        << r.out;
}

TEST_F(StrictTest, QuitSetsTheExitStatus) {
    const std::pair<const char*, int> rows[] = {
        {"quit 0", 0}, {"quit 7", 7}, {"quit 007", 7}, {"quit 255", 255}, {"quit 256", 1}, {"quit 99999999999", 1},
    };
    for (const auto& [line, status] : rows) {
        SCOPED_TRACE(line);
        write("run.vx", std::string(line) + "\nput after\n");
        const Outcome r = runVexa({"run.vx"});
        EXPECT_EQ(r.status, status);
        EXPECT_FALSE(has(r.out, "after")) << r.out;
        EXPECT_EQ(has(r.out, "***Error: quit takes an exit status from 0 to 255"), status == 1) << r.out;
    }
    // Any other word after quit leaves the line to the dispatch table, as ever.
    write("run.vx", "quit now\nput after\n");
    const Outcome r = runVexa({"run.vx"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r.out, "after \n")) << r.out;
}

TEST_F(StrictTest, FlagsComeBeforeTheScript) {
    write("run.vx", "put $1\ns := { \"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\", \"h\", \"i\", \"j\", \"k\" }\n# s\n");
    const Outcome r = runVexa({"--quiet", "--nolimits", "--strict", "run.vx", "p1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r.out, "Exec run.vx 'p1'\np1 \n    11\n")) << r.out;
    // After the flags, --help is still the usage; an unknown flag names a script.
    EXPECT_TRUE(has(runVexa({"--strict", "--help"}).out, "--nolimits"));
    const Outcome unknown = runVexa({"--loud", "run.vx"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(has(unknown.out, "***Error, can't open command file '--loud'")) << unknown.out;
}

// Every command word, keyword and option that completion offers has a reference entry.
TEST(ReferenceEntries, EveryWordHasOne) {
    std::vector<std::string> words = completionKeywords();
    for (const char* w : {"strict", "nostrict", "quiet", "noquiet", "nolimits", "limits", "?", "+", "*", ".", "o",
                          ":=", "==", "{", "#", "$"})
        words.push_back(w);
    for (const std::string& w : words) {
        if (w == "expn") continue;  // a placeholder in the completion list, not a word of the language
        TestSession s;
        const std::string out = s.run("? " + w);
        EXPECT_FALSE(out.empty() || has(out, "***No help entry")) << "no entry for " << w;
    }
    TestSession s;
    EXPECT_TRUE(has(s.run("help nosuchword"), "***No help entry for 'nosuchword'"));
}
