// Tab completion of the word left of the cursor, and the two command-line flags.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "factbase/tuplestore.h"
#include "interpreter/commandloop.h"
#include "interpreter/lineedit.h"

namespace {

struct Fixture {
    std::ostringstream out;
    std::istringstream in;
    Session vx{out, in};
    Fixture() {
        for (const char* r : {"calls", "callsFrom", "contain"}) {
            insertDB(vx, vx.names.nameNum("a"), vx.names.nameNum(r), vx.names.nameNum("b"));
            registerRelation(vx, vx.names.nameNum(r));
        }
        makeSetVar(vx, "callers", newSingletonSet(vx.names.nameNum("a")));
        makeSetVar(vx, "tmp#3", newEmptySet());
        makeSTRINGVar(vx, "title", "x");
    }
};

std::string choices(const Completion& c) {
    std::string s;
    for (const auto& x : c.choices) s += (s.empty() ? "" : " ") + x;
    return s;
}

}  // namespace

TEST(Completion, CompletesWordsOfTheSession) {
    Fixture s;
    struct Case {
        const char* before;
        const char* insert;
        const char* choices;
    } cases[] = {
        {"getd", "b ", ""},                        // a command word
        {"x := calls o cont", "ain ", ""},         // a relation, after an operator
        {"x:=calls+con", "tain ", ""},             // operator characters end a word
        {"ti", "tle ", ""},                        // a string variable
        {"t", "", "tail then title top tree triple2relname true"},
        {"cal", "l", ""},                          // the common part of calls, callsFrom, callers
        {"call", "", "callers calls callsFrom"},   // then the choices, sorted
        {"calls", "", "calls callsFrom"},          // a whole word that begins others
        {"tmp", "", ""},                           // temporaries are never offered
        {"option verb", "al ", ""},                // option names after `option`
        {"option e", "cho ", ""},                  // ... and only they
        {"put option e", "", "else elsif emitta end ent exec exit expn"},
        {"zzz", "", ""},
        {"put % getd", "", ""},                    // inside a comment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const Completion got = completeLine(s.vx, c.before);
        EXPECT_EQ(got.insert, c.insert);
        EXPECT_EQ(choices(got), c.choices);
    }
}

TEST(Completion, CompletesQuotedFileNames) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vexa-complete-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "facts.rsf") << "";
    std::ofstream(dir / "facts.ta") << "";
    std::ofstream(dir / "sub" / "one.rsf") << "";
    const std::string d = dir.string();
    Fixture s;
    EXPECT_EQ(completeLine(s.vx, "getdb \"" + d + "/su").insert, "b/");
    EXPECT_EQ(completeLine(s.vx, "getdb \"" + d + "/sub/").insert, "one.rsf\" ");
    EXPECT_EQ(completeLine(s.vx, "getdb '" + d + "/sub/o").insert, "ne.rsf' ");
    const Completion both = completeLine(s.vx, "getdb \"" + d + "/facts");
    EXPECT_EQ(both.insert, ".");
    EXPECT_EQ(choices(completeLine(s.vx, "getdb \"" + d + "/facts.")), "facts.rsf facts.ta");
    // A closed quote ends the file name: what follows is an ordinary word.
    EXPECT_EQ(completeLine(s.vx, "put \"x\" cont").insert, "ain ");
    fs::remove_all(dir);
}

TEST(CommandLine, HelpAndVersionExitWithoutASession) {
    for (const char* flag : {"--help", "--version"}) {
        SCOPED_TRACE(flag);
        std::ostringstream out;
        std::istringstream in("quit\n");
        Session vx(out, in);
        char prog[] = "vexa";
        std::string f = flag;
        char* argv[] = {prog, f.data(), nullptr};
        EXPECT_EQ(runMain(vx, 2, argv), 0);
        EXPECT_EQ(out.str().find("Welcome"), std::string::npos);
        EXPECT_EQ(out.str().find("Vexa done."), std::string::npos);
        EXPECT_NE(out.str().find(f == "--help" ? "Usage: vexa" : "Vexa R34 (line editing: "), std::string::npos);
    }
    // With a parameter after it, --help is a script name as before.
    std::ostringstream out;
    std::istringstream in;
    Session vx(out, in);
    char prog[] = "vexa", help[] = "--help", x[] = "x";
    char* argv[] = {prog, help, x, nullptr};
    // A script that cannot be opened fails the run: a nightly job must notice.
    EXPECT_EQ(runMain(vx, 3, argv), 1);
    EXPECT_NE(out.str().find("Exec --help 'x'\n***Error, can't open command file '--help'"), std::string::npos);
}
