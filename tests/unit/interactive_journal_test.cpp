// Undoing an interrupted command: every way a command changes the fact base, the name table
// and the variables, stopped by Ctrl-C (the flag as the signal handler sets it) part-way.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "factbase/sorting.h"
#include "factbase/tuplestore.h"
#include "interpreter/commandloop.h"
#include "interpreter/journal.h"
#include "interpreter/reader.h"
#include "session.h"

namespace {

struct Fresh {
    std::ostringstream out;
    std::istringstream in;
    Session vx{out, in};

    void add(const char* r, const char* s, const char* t) {
        insertDB(vx, vx.names.nameNum(s), vx.names.nameNum(r), vx.names.nameNum(t));
        registerRelation(vx, vx.names.nameNum(r));
    }
    void run(const std::string& line) { runCommandLine(vx, line); }
    // Everything a rollback must give back, as text.
    std::string state() {
        std::ostringstream s;
        // Names interned on the way stay; a restored name table shows in the texts below.
        s << "tuples:";
        for (int i = 1; i <= vx.db.DBSize; ++i)
            s << ' ' << vx.names.numName(vx.db.DBRel[i]) << '/' << vx.names.numName(vx.db.DBSrc[i]) << '/'
              << vx.names.numName(vx.db.DBTrg[i]);
        s << " | rels";
        for (int r : vx.db.relNames) s << ' ' << vx.names.numName(r);
        s << " | sets";
        for (const auto& v : vx.vars.setVars) {
            s << ' ' << v.setName << '{';
            for (int e : *v.p) s << vx.names.numName(e) << ',';
            s << '}';
        }
        s << " | strings";
        for (const auto& v : vx.vars.STRINGVars) s << ' ' << v.STRINGName << '=' << v.String;
        return s.str();
    }
};

void press() { interruptState = interruptState | interruptPressed; }

}  // namespace

TEST(InterruptJournal, UndoesEveryKindOfChange) {
    // Each scenario changes the session and is then interrupted at its next appended tuple.
    const std::pair<const char*, std::function<void(Fresh&)>> scenarios[] = {
        {"appends only", [](Fresh& f) { f.add("new", "x", "y"); }},
        {"deletes a relation, then appends",
         [](Fresh& f) {
             deleteRelation(f.vx, "calls");
             f.add("calls", "p", "q");
         }},
        {"deletes relations from the top down",
         [](Fresh& f) {
             deleteRelation(f.vx, "uses");
             deleteRelation(f.vx, "calls");
             deleteRelation(f.vx, "in");
         }},
        {"removes duplicates of the whole store",
         [](Fresh& f) {
             f.add("calls", "a", "b");
             deleteDuplicateTuples(f.vx, 1);
         }},
        {"compacts, then empties the store",
         [](Fresh& f) {
             deleteRelation(f.vx, "uses");
             cleardb(f.vx);
             f.add("other", "1", "2");
         }},
        {"empties the store, then compacts the new tuples",
         [](Fresh& f) {
             cleardb(f.vx);
             f.add("z", "1", "2");
             f.add("z", "1", "2");
             deleteDuplicateTuples(f.vx, 1);
         }},
        {"rewrites names in place around a compaction",
         [](Fresh& f) {
             f.run("rels := {\"calls\"}");
             f.run("addprefixsrc \"p.\" rels");
             deleteRelation(f.vx, "in");
             f.run("addsuffixrel rels \"2\"");
             f.run("addsuffixtrg rels \".t\"");
             deleteDuplicateTuples(f.vx, 1);
         }},
        {"resets everything, names included",
         [](Fresh& f) {
             f.run("reset");
             f.add("after", "reset", "x");
         }},
        {"replaces and creates variables", [](Fresh& f) {
             f.run("s := calls . a");
             f.run("t := \"changed\"");
             f.run("fresh := \"new\"");
             f.run("u := ENT");
         }}};
    for (const auto& [what, change] : scenarios) {
        SCOPED_TRACE(what);
        Fresh f;
        f.add("calls", "a", "b");
        f.add("in", "a", "m");
        f.add("calls", "b", "c");
        f.add("uses", "c", "v");
        f.add("calls", "a", "b");
        f.run("s := {a, c}");
        f.run("t := \"old\"");
        const std::string before = f.state();
        const bool finished = runInterruptible(f.vx, [&] {
            change(f);
            press();
            f.add("late", "l", "l");
            ADD_FAILURE() << "the appended tuple did not notice the interrupt";
        });
        EXPECT_FALSE(finished);
        EXPECT_EQ(f.state(), before);
        EXPECT_EQ(interruptState, 0);
        EXPECT_FALSE(f.vx.undo.armed);
        EXPECT_NE(f.out.str().find("***Interrupted\n"), std::string::npos);
        // The store's per-relation index agrees with the restored tuples.
        EXPECT_EQ(relCount(f.vx, f.vx.names.nameNum("calls")), 3);
    }
}

TEST(InterruptJournal, FinishedCommandKeepsItsEffects) {
    Fresh f;
    f.add("calls", "a", "b");
    EXPECT_TRUE(runInterruptible(f.vx, [&] {
        deleteRelation(f.vx, "calls");
        f.add("uses", "x", "y");
    }));
    EXPECT_EQ(f.state(), "tuples: uses/x/y | rels uses | sets | strings");
    EXPECT_FALSE(f.vx.undo.armed);
    // Outside a command a pressed Ctrl-C is left for the prompt and throws nowhere.
    press();
    EXPECT_NO_THROW(f.add("more", "p", "q"));
    EXPECT_TRUE(takeInterruptAtPrompt());
    EXPECT_FALSE(takeInterruptAtPrompt());
}

TEST(InterruptJournal, StopsLongEngineWorkAndScripts) {
    // A closure stops in its passes, before it appends anything; a script stops between lines.
    Fresh f;
    for (int i = 0; i < 50; ++i)
        f.add("next", ("n" + std::to_string(i)).c_str(), ("n" + std::to_string(i + 1)).c_str());
    const std::string before = f.state();
    EXPECT_FALSE(runInterruptible(f.vx, [&] {
        press();
        f.run("c := next+");
    }));
    EXPECT_EQ(f.state(), before);

    Words w;
    Params none;
    f.vx.scripts.commandLines.push_back("t := \"in script\"");
    f.vx.scripts.noCommandLines = 1;
    f.vx.scripts.fileRecord[1] = ScriptRecord{"s.vx", ScriptState::Open, 1, 1, 1, nullptr};
    EXPECT_FALSE(runInterruptible(f.vx, [&] {
        press();
        commandLoop(f.vx, 1, none, w);
    }));
    EXPECT_EQ(f.state(), before);
    EXPECT_EQ(f.vx.scripts.fileRecord[1].state, ScriptState::Closed);  // closed, so it can run again
}
