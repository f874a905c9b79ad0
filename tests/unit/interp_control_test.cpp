// Unit tests of the control statements: the bookkeeping of `for`, tests and skipping.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "interpreter/commands.h"
#include "interpreter/control.h"
#include "interpreter/reader.h"
#include "language/assignments.h"
#include "session.h"

namespace {

struct Interp {
    std::ostringstream out;
    std::istringstream in;
    Session vx{out, in};

    LoopEnd run(const std::string& line) { return runCommandLine(vx, line); }
    // Runs a script held in the text; returns its output (how it ended is in `ended`).
    std::string script(const std::string& text, Params params = {}) {
        const std::string file = testing::TempDir() + "interp_control.vx";
        // Every run gets a fresh name: scripts are cached by name for the whole session.
        const std::string name = file + std::to_string(++scripts);
        std::ofstream(name) << text;
        out.str("");
        ended = execVexaFile(vx, name, params);
        return out.str();
    }
    std::vector<std::string> names() {
        std::vector<std::string> r;
        for (int i = 1; i <= vx.names.nameCount(); ++i) r.push_back(vx.names.numNameStr(i));
        return r;
    }
    int scripts = 0;
    Ending ended = Ending::None;
};

// The expression language is needed to evaluate conditions.
bool languageReady() {
    std::ostringstream out;
    std::istringstream in;
    Session vx(out, in);
    runAssignment(vx, {"x", ":=", "'a'"});
    return isSTRINGVar(vx, "x");
}

// The direct bookkeeping of `for` must leave exactly what the three statements leave:
// elements in the same order, the same names interned in the same order, the same
// temporaries counted, the same variables.
TEST(InterpFor, DirectBookkeepingMatchesTheStatements) {
    if (!languageReady()) GTEST_SKIP() << "expression language not built";
    struct Scenario {
        const char* what;
        std::vector<std::string> setup;  // lines run first
        std::vector<std::string> start;  // the statement's set, in this order
        std::vector<std::string> picked;
    };
    const Scenario scenarios[] = {
        {"variable was a relation; set not in name order",
         {"q := { zeta, beta }", "s := q + { gamma, alpha, zeta }", "e := EMPTYREL"},
         {"gamma", "zeta", "alpha"},
         {"gamma", "zeta", "alpha"}},
        {"repeated elements; variable is a set and a string",
         {"e := { 'x' }", "e := 'y'", "b := { 'b' }"},
         {"c", "b", "c", "a"},
         {"c", "b", "a"}},
        {"test variable left behind as a set", {"t := { 'u' }", "if t then"}, {"v"}, {"v"}},
    };
    struct Run {
        std::vector<std::string> picked, names, sets, strings, rels;
        int temps;
        std::string out;
    };
    for (const Scenario& sc : scenarios) {
        auto runFor = [&](bool direct) {
            Interp t;
            Run r;
            for (const auto& l : sc.setup) t.run(l);
            t.out.str("");
            auto start = newEmptySet();
            for (const auto& e : sc.start) start->pushBack(t.vx.names.nameNum(e));
            const std::string setName = std::string(forSetPrefix) + "1";
            makeSetVar(t.vx, setName, std::move(start));
            while (forNextElement(t.vx, setName, "e", direct))
                r.picked.push_back(findSTRINGValue(t.vx, "e"));
            r.names = t.names();
            for (const auto& v : t.vx.vars.setVars)
                r.sets.push_back(v.setName + "/" + std::to_string(v.p->size()));
            for (const auto& v : t.vx.vars.STRINGVars) r.strings.push_back(v.STRINGName + "=" + v.String);
            for (int n : t.vx.db.relNames) r.rels.push_back(t.vx.names.numNameStr(n));
            r.temps = t.vx.tempCount;
            r.out = t.out.str();
            return r;
        };
        const Run general = runFor(false), direct = runFor(true);
        EXPECT_EQ(general.picked, sc.picked) << sc.what;
        EXPECT_EQ(direct.picked, general.picked) << sc.what;
        EXPECT_EQ(direct.names, general.names) << sc.what;
        EXPECT_EQ(direct.sets, general.sets) << sc.what;
        EXPECT_EQ(direct.strings, general.strings) << sc.what;
        EXPECT_EQ(direct.rels, general.rels) << sc.what;
        EXPECT_EQ(direct.temps, general.temps) << sc.what;
        EXPECT_EQ(direct.out, general.out) << sc.what;
    }
}

// A line that ends a script early is named in the message as it was written: its first
// two words, a lone `end` or one with more words as "end". return and quit end it quietly.
TEST(InterpEndings, ScriptEndingLineIsNamedAsWritten) {
    struct Case {
        const char* line;
        const char* shown;  // nullptr: no message
        Ending ended;
    };
    const Case cases[] = {
        {"end", "end", Ending::End},
        {"end if now", "end", Ending::End},
        {"end if", "end if", Ending::EndIf},
        {"end loop", "end loop", Ending::EndLoop},
        {"end for", "end for", Ending::EndFor},
        {"end while", "end while", Ending::EndWord},
        {"end $1", "end ", Ending::EndWord},  // $1 is empty
        {"end $2", "end if", Ending::EndIf},  // $2 is "if"
        {"else", "else", Ending::Else},
        {"elsif x then", "elsif", Ending::Elsif},
        {"exit", "exit", Ending::Exit},
        {"exit when x", "exit when", Ending::ExitWhen},
        {"return", nullptr, Ending::Return},
        {"return now", nullptr, Ending::Return},
        {"quit", nullptr, Ending::Quit},
    };
    for (const Case& c : cases) {
        Interp t;
        const std::string out = t.script(std::string(c.line) + "\nput after\n", {"", "if"});
        const size_t at = out.find("quits early when hits '");
        if (c.shown) {
            EXPECT_NE(out.find(std::string("quits early when hits '") + c.shown + "'\n"), std::string::npos)
                << c.line << ": " << out;
        } else {
            EXPECT_EQ(at, std::string::npos) << c.line << ": " << out;
        }
        EXPECT_EQ(out.find("after"), std::string::npos) << c.line;
        EXPECT_EQ(t.ended, c.ended) << c.line;
    }
}

}  // namespace
