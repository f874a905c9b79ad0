// `option nolimits`: every capped set operation keeps its message, hint and truncation by
// default and runs through with the option, in the same order; the growable tables behind
// it (list index, variable tables) stay consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <sstream>

#include "analysis/analysis.h"
#include "factbase/tuplestore.h"
#include "interpreter/commandloop.h"
#include "interpreter/reader.h"
#include "language/values.h"
#include "session.h"

namespace {

const std::string hint = "***Hint: 'option nolimits' lifts this limit\n";
constexpr int N = shortListMax + 3;

// Relation r holds (s_i, t_i) for i = 0..N-1 in that order. The sources are interned in
// reverse, so name-number order and store order disagree.
struct BigBase : TestSession {
    BigBase() {
        for (int i = N - 1; i >= 0; --i) vx.names.nameNum("s" + std::to_string(i));
        const int r = vx.names.nameNum("r");
        for (int i = 0; i < N; ++i)
            insertDB(vx, vx.names.nameNum("s" + std::to_string(i)), r, vx.names.nameNum("t" + std::to_string(i)));
        registerRelation(vx, r);
    }
    std::vector<int> items(const char* var) { return findSetValue(vx, var).items(); }
};

}  // namespace

TEST(NoLimits, CappedSetOperationsTruncateByDefaultAndRunThroughWithTheOption) {
    BigBase b;
    b.vx.opt.noLimits = true;
    ASSERT_EQ(b.run("S := dom r"), "");
    ASSERT_EQ(b.run("T := rng r"), "");
    struct Case {
        const char* line;
        const char* message;  // the limit's own line
        int full;
        bool nameOrder;  // built by marks (else store order)
    };
    const Case cases[] = {
        {"X := dom r", "***Error: Set too big.  Increase shortListMax beyond 50000\n", N, true},
        {"X := rng r", "***Error: Set too big.  Increase shortListMax beyond 50000\n", N, true},
        {"X := ent r", "***Error: Set too big.  Increase shortListMax beyond 50000\n", 2 * N, true},
        {"X := DOM", "***Error: Set too big.  Increase shortListMax beyond 50000\n", N, true},
        {"X := RNG", "***Error: Set too big.  Increase shortListMax beyond 50000\n", N, true},
        {"X := ENT", "***Error: Set too big.  Increase shortListMax beyond 50000\n", 2 * N, true},
        {"X := S . r", "***Error: Vexa set overflow. Increase 'shortListMax' beyond 50000\n", N, true},
        {"X := r . T", "***Error: Vexa set overflow. Increase 'shortListMax' beyond 50000\n", N, true},
        {"X := S + T", "***Error: Vexa name table overflow. Increase shortListMax beyond 50000\n", 2 * N, true},
        {"X := rel2tripleset r", "***Error: Set too big. Increase shortListMax beyond 50000\n", N, false},
    };
    for (const Case& c : cases) {
        // rel2tripleset interns new names first, so the name table may announce its growth.
        b.vx.opt.noLimits = false;
        EXPECT_TRUE(b.run(c.line).ends_with(c.message + hint)) << c.line << b.out.str();
        const std::vector<int> cut = b.items("X");
        b.vx.opt.noLimits = true;
        EXPECT_EQ(b.run(c.line).find("***Error"), std::string::npos) << c.line;
        EXPECT_EQ(b.out.str().find("***Hint"), std::string::npos) << c.line;
        const std::vector<int> full = b.items("X");
        ASSERT_EQ(full.size(), static_cast<size_t>(c.full)) << c.line;
        ASSERT_EQ(cut.size(), static_cast<size_t>(shortListMax)) << c.line;
        EXPECT_TRUE(std::equal(cut.begin(), cut.end(), full.begin())) << c.line;
        if (c.nameOrder) {
            EXPECT_TRUE(std::is_sorted(full.begin(), full.end())) << c.line;
        }
    }
    // rel2tripleset keeps store order: the first element is the first tuple's edge.
    EXPECT_EQ(b.vx.names.numName(b.items("X").front()), "[_r,_s0,_t0_]");

    // Without `optimize` the projection goes member by member, in the set's order: S holds the
    // sources in name-number order, which is the reverse of the store, so the targets come
    // out reversed; with it they come out in name-number order.
    b.vx.opt.optimize = false;
    EXPECT_EQ(b.run("X := S . r"), "");
    std::vector<int> byMember = b.items("X");
    b.vx.opt.optimize = true;
    b.run("X := S . r");
    std::reverse(byMember.begin(), byMember.end());
    EXPECT_EQ(byMember, b.items("X"));

    // A small set projected in a big name table: still name-number order.
    b.run("X := { 's7' , 's3' , 's5' } . r");
    std::vector<std::string> texts;
    for (int x : b.items("X")) texts.emplace_back(b.vx.names.numName(x));
    EXPECT_EQ(texts, (std::vector<std::string>{"t3", "t5", "t7"}));
}

TEST(NoLimits, SetInsertAndTheRelationRegistryGrowWithTheOption) {
    BigBase b;
    b.vx.opt.noLimits = true;
    b.run("S := dom r");
    b.run("T := rng r");
    EXPECT_EQ(b.run("addset T S S"), "");  // setInsert of every target into S
    EXPECT_EQ(findSetValue(b.vx, "S").size(), 2 * N);

    for (int i = 0; i < N; ++i) registerRelation(b.vx, b.vx.names.nameNum("s" + std::to_string(i)));
    EXPECT_EQ(b.vx.db.relNames.size(), N + 1);
    EXPECT_EQ(b.out.str(), "");

    b.vx.opt.noLimits = false;
    EXPECT_THROW(registerRelation(b.vx, b.vx.names.nameNum("t0")), FatalStop);
    EXPECT_EQ(b.run("addset T S S"), "");  // nothing new, so nothing past the cap
    b.run("U := { 'new' }");
    EXPECT_THROW(b.run("addset U S S"), FatalStop);
}

TEST(NoLimits, VariableTablesGrowAndKeepTheirOrder) {
    std::ostringstream out;
    std::istringstream in;
    Session vx(out, in);
    vx.opt.noLimits = true;
    for (int i = 0; i < 3000; ++i) {
        assignSetVar(vx, "v" + std::to_string(i), newSingletonSet(i + 1));
        assignSTRINGVar(vx, "v" + std::to_string(i), std::to_string(i));
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(findSetVar(vx, "v2999"), 3000);
    EXPECT_EQ(findSTRINGVar(vx, "v1234"), 1235);

    // Back to the limits: new names are refused, existing ones are still found and reassigned.
    vx.opt.noLimits = false;
    assignSetVar(vx, "late", newEmptySet());
    makeSTRINGVar(vx, "late", "x");
    EXPECT_EQ(out.str(), "Sorry, out of room for new set late\n" + hint +
                             "Sorry, out of room for new string variable late\n" + hint);
    assignSetVar(vx, "v7", newEmptySet());
    EXPECT_TRUE(findSetValue(vx, "v7").empty());
    EXPECT_EQ(findSetVar(vx, "v7"), 8);
}

// The name index of a table must follow every removal: compare with a plain list.
TEST(NoLimits, VariableIndexFollowsRemovals) {
    std::ostringstream out;
    std::istringstream in;
    Session vx(out, in);
    vx.opt.noLimits = true;
    std::vector<std::string> model;
    std::mt19937 rng(5);
    const auto nameOf = [](unsigned k) { return (k % 3 == 0 ? "tmp#" : "w") + std::to_string(k % 40); };
    for (int step = 0; step < 3000; ++step) {
        const unsigned k = rng();
        const std::string name = nameOf(k >> 4);
        switch (k % 8) {
        case 0:
            deleteNamedSTRINGTemps(vx);
            std::erase_if(model, [](const std::string& s) { return isTempName(s); });
            break;
        case 1:
            if (std::find(model.begin(), model.end(), name) != model.end()) {
                deleteSTRINGVar(vx, name);
                model.erase(std::find(model.begin(), model.end(), name));
            }
            break;
        default:
            assignSTRINGVar(vx, name, "x");
            if (std::find(model.begin(), model.end(), name) == model.end()) model.push_back(name);
        }
        for (unsigned j = 0; j < 40; ++j) {
            for (const std::string& n : {"w" + std::to_string(j), "tmp#" + std::to_string(j)}) {
                const auto at = std::find(model.begin(), model.end(), n);
                const int want = at == model.end() ? 0 : static_cast<int>(at - model.begin()) + 1;
                ASSERT_EQ(findSTRINGVar(vx, n), want) << "step " << step << " name " << n;
            }
        }
    }
    EXPECT_EQ(out.str(), "");
}

// Removing names from a long list keeps its membership index right (no rebuild happens).
TEST(NoLimits, NameListIndexFollowsRemovals) {
    NameList l;
    std::vector<int> model;
    std::mt19937 rng(9);
    // Name numbers far apart, so that they share slots and the probe runs get long.
    std::vector<int> pool(300);
    for (int& x : pool) x = static_cast<int>(rng() % (1 << 24)) + 1;
    for (int step = 0; step < 5000; ++step) {
        const unsigned k = rng();
        const int name = pool[rng() % pool.size()];
        if (k % 5 == 0) {
            l.erase(name);
            std::erase(model, name);
        } else if (k % 5 == 1) {
            l.pushBack(name);  // repeats, as a set read from a file may hold
            model.push_back(name);
        } else if (l.insertUnique(name)) {
            model.push_back(name);
        }
        if (step % 10 == 0) {
            ASSERT_EQ(l.items(), model);
            for (int x : pool)
                ASSERT_EQ(l.contains(x), std::find(model.begin(), model.end(), x) != model.end())
                    << "step " << step << " name " << x;
        }
    }
}

// Taking entries off the front (each pass of `for`) mixed with every other change: order and
// membership stay those of a plain vector, also across the compaction of the dead front.
TEST(NoLimits, NameListDropFrontKeepsOrderAndMembership) {
    NameList l;
    std::vector<int> model;
    std::mt19937 rng(17);
    std::vector<int> pool(8000);
    for (int& x : pool) x = static_cast<int>(rng() % (1 << 24)) + 1;
    size_t largest = 0;
    auto ascending = [&] { return std::adjacent_find(model.begin(), model.end(), std::greater_equal<int>()) == model.end(); };
    for (int step = 0; step < 40000; ++step) {
        const unsigned k = rng() % 100;
        const int name = pool[rng() % pool.size()];
        if (k < 22 && !model.empty()) {
            l.dropFront();
            model.erase(model.begin());
        } else if (k < 33) {
            l.erase(name);
            std::erase(model, name);
        } else if (k < 36 && !model.empty() && step % 1000 == 0) {
            const int n = static_cast<int>(rng() % model.size());
            l.truncate(n);
            model.resize(static_cast<size_t>(n));
        } else if (k < 38 && !model.empty()) {
            const int i = static_cast<int>(rng() % model.size());
            l.setAt(i, name);
            model[static_cast<size_t>(i)] = name;
        } else if (k < 40) {
            NameList copy(l);
            l = std::move(copy);
        } else if (k < 42) {
            std::vector<int> sorted = model;
            std::sort(sorted.begin(), sorted.end());
            sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
            l.assign(sorted);
            model = sorted;
        } else if (k < 50) {
            l.pushBack(name);
            model.push_back(name);
        } else if (l.insertUnique(name)) {
            model.push_back(name);
        }
        if (k % 4 == 0 && ascending()) l.markSorted();
        ASSERT_EQ(l.size(), static_cast<int>(model.size()));
        largest = std::max(largest, model.size());
        if (step % 50 == 0) {
            ASSERT_EQ(l.items(), model) << "step " << step;
            for (size_t j = 0; j < 200; ++j) {
                const int x = pool[j];
                ASSERT_EQ(l.contains(x), std::find(model.begin(), model.end(), x) != model.end())
                    << "step " << step << " name " << x;
            }
        }
    }
    EXPECT_GT(largest, 2500u);  // long enough for the dead front to be compacted
}

// The node list of createDomination is a list like any other: past the cap the run ends,
// with the message and the hint right after the first progress line.
TEST(NoLimits, DominanceNodeListStopsTheRunByDefault) {
    std::ostringstream out;
    std::istringstream in;
    Session vx(out, in);
    const int g = vx.names.nameNum("g");
    int from = vx.names.nameNum("artificial_node_n0");
    for (int i = 1; i <= shortListMax; ++i) {
        const int to = vx.names.nameNum("n" + std::to_string(i));
        insertDB(vx, from, g, to);
        from = to;
    }
    registerRelation(vx, g);
    out.str("");
    EXPECT_THROW(domination(vx, "g"), FatalStop);
    EXPECT_TRUE(std::regex_match(out.str(), std::regex("point  1\n\\*\\*\\*Sorry, list max size \\(50000 limits set.  "
                                                   "Can't add word '[0-9]+'\n"
                                                   "\\*\\*\\*Hint: 'option nolimits' lifts this limit\n")))
        << out.str();
}
