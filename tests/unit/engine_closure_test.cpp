// Closures against the pass-by-pass evaluation they replaced (closure_oracle.h): the whole
// sequence of appended tuples, the messages and timing lines, the growth announcements and
// the scratch names, on random graphs of many shapes and on the real fact bases.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/closure.h"
#include "engine/engine.h"
#include "factbase/interrupt.h"
#include "factbase/outofmemory.h"
#include "formats/rsf.h"
#include "formats/ta/reader.h"
#include "interpreter/journal.h"
#include "interpreter/session.h"
#include "unit/closure_oracle.h"

namespace {

using Op = void (*)(Core&, int, int);
using Triple = std::array<std::string, 3>;

struct Side {
    std::ostringstream out;
    std::istringstream in;
    Session vx{out, in};

    int n(const std::string& s) { return vx.names.nameNum(s); }
    void load(const std::vector<std::string>& internOrder, const std::vector<Triple>& triples) {
        for (const std::string& w : internOrder) n(w);
        for (const Triple& t : triples) {
            const int r = n(t[0]), s = n(t[1]), d = n(t[2]);
            insertDB(vx, s, r, d);
            registerRelation(vx, r);
        }
    }
};

// The text with the seconds of the timing lines ("...]: 0.1") masked.
std::string maskSeconds(const std::string& text) {
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.rfind("]: ");
        if (line.rfind(" Pigeon hole sort time [", 0) == 0 && at != std::string::npos) line = line.substr(0, at) + "]: #";
        out += line + '\n';
    }
    return out;
}

// What a closure left: its messages (the seconds of timing lines masked), the tuples it
// appended, the store's announced capacity, the name count, and whether the store refused.
struct Outcome {
    std::string messages;
    std::vector<std::array<int, 3>> tuples;
    int dbMax = 0, names = 0;
    bool refused = false;
};

Outcome run(Side& s, Op op, const std::string& r0, const std::string& r1) {
    const int from = s.vx.db.DBSize;
    const int R0 = s.n(r0), R1 = s.n(r1);
    s.out.str("");
    Outcome o;
    try {
        op(s.vx, R0, R1);
    } catch (const OutOfMemory& e) {
        o.refused = true;
        s.out << "[refused: " << e.what() << "]\n";
    }
    o.messages = maskSeconds(s.out.str());
    // A refused closure leaves what the store held when it stopped, which is no result.
    if (!o.refused)
        for (int i = from + 1; i <= s.vx.db.DBSize; ++i)
            o.tuples.push_back({s.vx.db.DBRel[i], s.vx.db.DBSrc[i], s.vx.db.DBTrg[i]});
    o.dbMax = s.vx.db.DBMax;
    o.names = s.vx.names.nameCount();
    return o;
}

// Compares two outcomes, naming the first differing tuple rather than printing them all.
::testing::AssertionResult same(const Outcome& want, const Outcome& got) {
    if (want.messages != got.messages)
        return ::testing::AssertionFailure() << "messages differ:\n" << want.messages << "---\n" << got.messages;
    if (want.refused != got.refused || want.dbMax != got.dbMax || want.names != got.names)
        return ::testing::AssertionFailure() << "refused/DBMax/names " << want.refused << '/' << want.dbMax << '/'
                                             << want.names << " vs " << got.refused << '/' << got.dbMax << '/' << got.names;
    for (size_t i = 0; i < std::min(want.tuples.size(), got.tuples.size()); ++i)
        if (want.tuples[i] != got.tuples[i])
            return ::testing::AssertionFailure() << "tuple " << i << " of " << want.tuples.size() << " differs";
    if (want.tuples.size() != got.tuples.size())
        return ::testing::AssertionFailure() << want.tuples.size() << " tuples vs " << got.tuples.size();
    return ::testing::AssertionSuccess();
}

// A random graph of mixed shapes over `k` names: scattered edges, chains, cycles, out- and
// in-stars, a dense core, self-loops and later copies of earlier edges.
std::vector<std::pair<int, int>> randomShapes(std::mt19937& rng, int k) {
    auto pick = [&] { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
    std::vector<std::pair<int, int>> e;
    const int parts = 1 + static_cast<int>(rng() % 4);
    for (int p = 0; p < parts; ++p) {
        const int len = 1 + static_cast<int>(rng() % static_cast<unsigned>(k));
        switch (rng() % 7) {
        case 0:  // scattered
            for (int i = 0; i < len * 2; ++i) e.push_back({pick(), pick()});
            break;
        case 1:  // chain
        case 2: {  // cycle
            std::vector<int> v;
            for (int i = 0; i < len; ++i) v.push_back(pick());
            for (int i = 0; i + 1 < len; ++i) e.push_back({v[i], v[i + 1]});
            if (rng() % 7 == 2 || len == 1) e.push_back({v.back(), v.front()});
            break;
        }
        case 3:  // out-star
        case 4: {  // in-star
            const int hub = pick();
            const bool out = rng() % 2;
            for (int i = 0; i < len; ++i) e.push_back(out ? std::pair(hub, pick()) : std::pair(pick(), hub));
            break;
        }
        case 5: {  // dense core
            std::vector<int> v;
            for (int i = 0; i < std::min(len, 8); ++i) v.push_back(pick());
            for (int a : v)
                for (int b : v) e.push_back({a, b});
            break;
        }
        default:  // self-loops
            for (int i = 0; i < 1 + len / 4; ++i) {
                const int a = pick();
                e.push_back({a, a});
            }
        }
    }
    std::shuffle(e.begin(), e.end(), rng);
    // Copies of earlier edges, later on.
    const size_t copies = rng() % 3 == 0 ? e.size() / 3 : 0;
    for (size_t i = 0; i < copies; ++i) e.push_back(e[rng() % e.size()]);
    return e;
}

void compareOn(const std::vector<std::string>& internOrder, const std::vector<Triple>& triples,
               const std::string& r0, const std::string& r1, int headroom, const std::string& what) {
    const std::pair<Op, Op> ops[] = {{oracle::transitiveClosure, transitiveClosure2},
                                     {oracle::reflexiveTransitiveClosure, reflexiveTransitiveClosure}};
    for (const auto& [old, now] : ops) {
        Side a, b;
        for (Side* s : {&a, &b}) {
            s->load(internOrder, triples);
            s->vx.opt.verbal = s->vx.opt.timing = true;
            // Little room left: the passes' growth announcements show.
            if (headroom >= 0) s->vx.db.DBMax = s->vx.db.DBSize + headroom;
        }
        EXPECT_TRUE(same(run(a, old, r0, r1), run(b, now, r0, r1)))
            << what << (old == oracle::transitiveClosure ? " R+" : " R*");
    }
}

std::string dataDir() {
    if (const char* d = std::getenv("VEXA_DATA")) return d;
    return std::string(VEXA_SOURCE_DIR) + "/../shared/data";
}

}  // namespace

TEST(Closure, MatchesThePassesOnRandomGraphs) {
    std::mt19937 rng(20261216);
    for (int round = 0; round < 400; ++round) {
        // Mostly small graphs, some with a few hundred names (longer levels, other sort paths).
        const int k = round % 10 == 9 ? 100 + static_cast<int>(rng() % 400) : 1 + static_cast<int>(rng() % 30);
        std::vector<std::string> names;
        for (int i = 0; i < k; ++i) names.push_back("v" + std::to_string(i));
        // Interned in a random order, so that name order is unrelated to the shapes, with an
        // unrelated relation's names in between.
        std::vector<std::string> order = names;
        for (int i = 0; i < 5; ++i) order.push_back("w" + std::to_string(i));
        std::shuffle(order.begin(), order.end(), rng);
        std::vector<Triple> triples;
        for (auto [s, t] : randomShapes(rng, k)) {
            triples.push_back({"r", names[static_cast<size_t>(s)], names[static_cast<size_t>(t)]});
            // Other relations' tuples, sharing names with r, in between.
            if (rng() % 4 == 0) triples.push_back({"other", names[rng() % names.size()], "w" + std::to_string(rng() % 5)});
        }
        // The result under a new name, into r itself, or after an existing relation's tuples.
        const char* r0 = round % 5 == 0 ? "r" : round % 5 == 1 ? "other" : "plus";
        const int headroom = round % 3 == 0 ? static_cast<int>(rng() % 50) : -1;
        compareOn(order, triples, r0, "r", headroom, "round " + std::to_string(round));
    }
}

TEST(Closure, MatchesThePassesOnEdgeCases) {
    const std::vector<std::string> none;
    compareOn(none, {}, "p", "r", -1, "empty fact base");
    compareOn(none, {{"other", "a", "b"}}, "p", "r", -1, "no such relation");
    compareOn(none, {{"r", "a", "a"}}, "p", "r", -1, "one self-loop");
    compareOn(none, {{"r", "a", "b"}, {"r", "a", "b"}, {"r", "a", "b"}}, "p", "r", 0, "copies only");
    // Names interned high above the relation's: the sparse numbering.
    std::vector<std::string> many;
    for (int i = 0; i < 5000; ++i) many.push_back("n" + std::to_string(i));
    compareOn(many, {{"r", "n4999", "n7"}, {"r", "n7", "n4998"}, {"r", "n4998", "n4999"}}, "p", "r", -1,
              "sparse names");
}

// A result past the room the store has left is counted, not kept: its passes are announced as
// the passes announced them (here without the store's own refusal, which needs 2^31 tuples),
// and then it is refused.
TEST(Closure, TooBigForTheStoreIsAnnouncedThenRefused) {
    std::vector<Triple> graph;
    for (int i = 0; i < 60; ++i) {
        graph.push_back({"r", "c" + std::to_string(i), "c" + std::to_string(i + 1)});
        graph.push_back({"r", "c" + std::to_string(i), "c" + std::to_string(i / 2)});
    }
    Side a, b;
    for (Side* s : {&a, &b}) {
        s->load({}, graph);
        s->vx.opt.timing = true;
        s->vx.db.DBMax = s->vx.db.DBSize + 3;
    }
    Outcome want = run(a, oracle::transitiveClosure, "p", "r");
    ASSERT_FALSE(want.refused);
    want.messages += "[refused: the tuple store]\n";
    const Outcome got = run(b, [](Core& vx, int R0, int R1) { engine::closure(vx, R0, R1, false, 100); }, "p", "r");
    EXPECT_TRUE(got.refused);
    EXPECT_EQ(got.messages, want.messages);
    EXPECT_EQ(got.dbMax, want.dbMax);
}

// Ctrl-C while the levels are being written: the closure stops where the passes stopped (at the
// next level's append, after the same lines) and the command is undone.
TEST(Closure, CtrlCStopsItMidwayAndUndoes) {
    // Output that presses Ctrl-C on its 20th line: the first line of the fourth level.
    struct PressOnLine : std::streambuf {
        std::string text;
        int lines = 20;
        int overflow(int c) override {
            if (c == EOF) return c;
            text += static_cast<char>(c);
            if (c == '\n' && --lines == 0) interruptState = interruptState | interruptPressed;
            return c;
        }
    };
    std::vector<Triple> chain;
    for (int i = 0; i < 300; ++i) chain.push_back({"r", "c" + std::to_string(i), "c" + std::to_string(i + 1)});
    std::string said[2];
    for (int k = 0; k < 2; ++k) {
        PressOnLine buf;
        std::ostream os(&buf);
        std::istringstream in;
        Session vx{os, in};
        for (const Triple& t : chain) insertDB(vx, vx.names.nameNum(t[1]), vx.names.nameNum(t[0]), vx.names.nameNum(t[2]));
        registerRelation(vx, vx.names.nameNum("r"));
        vx.opt.timing = true;
        const int size = vx.db.DBSize, p = vx.names.nameNum("p"), r = vx.names.nameNum("r");
        EXPECT_FALSE(runInterruptible(vx, [&] { (k == 0 ? oracle::transitiveClosure : transitiveClosure2)(vx, p, r); }));
        EXPECT_EQ(vx.db.DBSize, size);
        EXPECT_FALSE(isRelNum(vx, p));
        EXPECT_EQ(relCount(vx, r), 300);
        said[k] = maskSeconds(buf.text);
    }
    EXPECT_NE(said[1].find("***Interrupted"), std::string::npos);
    EXPECT_EQ(said[0], said[1]);
}

// Every relation of every real fact base, both closures (skipped when the files are absent).
TEST(Closure, MatchesThePassesOnRealFacts) {
    namespace fs = std::filesystem;
    const std::string dir = dataDir();
    int bases = 0;
    for (const char* file : {"callgraph-lua5.4.rsf", "pystdlib.rsf.gz", "usrinclude.rsf.gz", "pystdlib.ta.gz"}) {
        const std::string path = dir + "/" + file;
        if (!fs::exists(path)) continue;
        ++bases;
        const bool ta = std::string(file).find(".ta") != std::string::npos;
        auto load = [&](Side& s) {
            if (ta)
                getta(s.vx, path, true);
            else
                getdb(s.vx, path, true);
        };
        std::vector<int> rels;
        {
            Side probe;
            load(probe);
            rels = probe.vx.db.relNames.items();
            ASSERT_FALSE(rels.empty()) << path;
        }
        const std::pair<Op, Op> ops[] = {{oracle::transitiveClosure, transitiveClosure2},
                                         {oracle::reflexiveTransitiveClosure, reflexiveTransitiveClosure}};
        for (int rel : rels)
            for (const auto& [old, now] : ops) {
                Side a, b;
                load(a);
                load(b);
                a.vx.opt.timing = b.vx.opt.timing = a.vx.opt.verbal = b.vx.opt.verbal = true;
                const std::string name = a.vx.names.numNameStr(rel);
                EXPECT_TRUE(same(run(a, old, "result", name), run(b, now, "result", name)))
                    << file << ' ' << name << (old == oracle::transitiveClosure ? "+" : "*");
            }
    }
    if (bases == 0) GTEST_SKIP() << "no real fact bases in " << dir;
}
