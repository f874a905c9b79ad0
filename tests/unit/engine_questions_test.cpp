// count, top, scc and path in the engine: random relations against plain reference
// computations, and chains long enough that a recursive search would exhaust the stack.
#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "engine/queries.h"
#include "engine_fixture.h"
#include "language/values.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;

struct QuestionsTest : EngineTest {
    Pairs pairs(const std::string& rel) {
        Pairs p;
        for (int pos : relPositions(vx, n(rel))) p.emplace_back(vx.db.DBSrc[pos], vx.db.DBTrg[pos]);
        return p;
    }
    // A random relation "r" over `nodes` names, repeats and self-loops included.
    Pairs randomRelation(std::mt19937& rng, int nodes, int tuples) {
        std::uniform_int_distribution<int> pick(0, nodes - 1);
        Pairs p;
        for (int i = 0; i < tuples; ++i) {
            const int s = n("v" + std::to_string(pick(rng))), t = n("v" + std::to_string(pick(rng)));
            insertDB(vx, s, n("r"), t);
            p.emplace_back(s, t);
        }
        registerRelation(vx, n("r"));
        return p;
    }
};

// Components by mutual reachability (a closure by repeated squaring of a matrix): the cyclic
// ones, each in order of appearance, ordered by their first member.
std::vector<std::vector<int>> referenceComponents(const Pairs& p) {
    std::vector<int> nodes;
    std::map<int, size_t> at;
    for (auto [s, t] : p)
        for (int x : {s, t})
            if (at.emplace(x, nodes.size()).second) nodes.push_back(x);
    const size_t v = nodes.size();
    std::vector<std::vector<char>> reach(v, std::vector<char>(v, 0));
    for (auto [s, t] : p) reach[at[s]][at[t]] = 1;
    for (size_t k = 0; k < v; ++k)
        for (size_t i = 0; i < v; ++i)
            if (reach[i][k])
                for (size_t j = 0; j < v; ++j) reach[i][j] |= reach[k][j];
    std::vector<std::vector<int>> groups;
    std::vector<char> placed(v, 0);
    for (size_t i = 0; i < v; ++i) {
        if (placed[i]) continue;
        std::vector<int> g;
        for (size_t j = i; j < v; ++j)
            if (j == i || (reach[i][j] && reach[j][i])) {
                g.push_back(nodes[j]);
                placed[j] = 1;
            }
        if (g.size() > 1 || reach[i][i]) groups.push_back(g);
    }
    return groups;
}

}  // namespace

TEST_F(QuestionsTest, ComponentsMatchMutualReachability) {
    std::mt19937 rng(21);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        cleardb(vx);
        const Pairs p = randomRelation(rng, 3 + round % 14, round % 30);
        strongComponents(vx, n("c"), n("r"));
        std::vector<std::vector<int>> got;
        std::vector<int> labels;
        for (auto [comp, member] : pairs("c")) {
            if (labels.empty() || labels.back() != comp) {
                labels.push_back(comp);
                got.emplace_back();
            }
            got.back().push_back(member);
        }
        EXPECT_EQ(got, referenceComponents(p));
        // Every label is fresh: none names a node of the relation.
        for (int l : labels) EXPECT_TRUE(std::none_of(p.begin(), p.end(), [l](auto e) { return e.first == l || e.second == l; }));
    }
}

TEST_F(QuestionsTest, CountAndTopAgainstPlainCounting) {
    std::mt19937 rng(7);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        cleardb(vx);
        const Pairs p = randomRelation(rng, 2 + round % 9, round * 3);
        countTargets(vx, n("c"), n("r"));
        // Distinct targets per source, sources in order of first appearance.
        std::vector<int> order;
        std::map<int, std::set<int>> targets;
        for (auto [s, t] : p) {
            if (!targets.count(s)) order.push_back(s);
            targets[s].insert(t);
        }
        Pairs want;
        for (int s : order) want.emplace_back(s, n(std::to_string(targets[s].size())));
        ASSERT_EQ(pairs("c"), want);
        // top 3 of the counts: largest first, ties in order.
        topByTarget(vx, n("t"), n("c"), 3, textAsNumber);
        std::stable_sort(want.begin(), want.end(), [&](auto a, auto b) {
            return std::stoi(vx.names.numNameStr(a.second)) > std::stoi(vx.names.numNameStr(b.second));
        });
        want.resize(std::min<size_t>(3, want.size()));
        EXPECT_EQ(pairs("t"), want);
    }
}

TEST_F(QuestionsTest, TopSkipsRepeatsAndNamesThatAreNoNumbers) {
    load("r a 2\nr b x\nr c 10\nr a 2\nr d 2.5\nr e 1.2.3\nr f .\nr g 010\n");
    topByTarget(vx, n("t"), n("r"), 10, textAsNumber);
    EXPECT_EQ(rel("t"), "c>10 g>010 d>2.5 a>2");
    // Repeats among the best: the next ones move up.
    load("q a 9\nq a 9\nq b 1\nq a 9\nq c 5\nq a 9\n");
    topByTarget(vx, n("u"), n("q"), 2, textAsNumber);
    EXPECT_EQ(rel("u"), "a>9 c>5");
}

// Chains of 300,000 names: a recursive search would need as many stack frames.
TEST_F(QuestionsTest, LongChainsNeedNoDeepStack) {
    const int len = 300000;
    std::vector<int> names;
    for (int i = 0; i < len; ++i) names.push_back(n("n" + std::to_string(i)));
    for (int i = 0; i + 1 < len; ++i) insertDB(vx, names[i], n("next"), names[i + 1]);
    insertDB(vx, names[len - 1], n("next"), names[0]);
    registerRelation(vx, n("next"));
    strongComponents(vx, n("c"), n("next"));
    const Pairs c = pairs("c");
    ASSERT_EQ(c.size(), static_cast<size_t>(len));
    EXPECT_EQ(c.front().second, names[0]);
    EXPECT_EQ(c.back().second, names[len - 1]);
    EXPECT_EQ(c.front().first, c.back().first);
    shortestPath(vx, n("p"), n("next"), names[0], names[len - 1]);
    const Pairs p = pairs("p");
    ASSERT_EQ(p.size(), static_cast<size_t>(len - 1));
    EXPECT_EQ(p.front(), std::pair(names[0], names[1]));
    EXPECT_EQ(p.back(), std::pair(names[len - 2], names[len - 1]));
    // From a name to itself: around the whole cycle.
    shortestPath(vx, n("q"), n("next"), names[5], names[5]);
    EXPECT_EQ(pairs("q").size(), static_cast<size_t>(len));
}

TEST_F(QuestionsTest, ComponentNamesAreNewToTheSession) {
    intern("scc#1 scc#3");
    load("r a b\nr b a\nr c c\nr d e\nr e d\n");
    strongComponents(vx, n("x"), n("r"));
    EXPECT_EQ(rel("x"), "scc#2>a scc#2>b scc#4>c scc#5>d scc#5>e");
    strongComponents(vx, n("y"), n("r"));
    EXPECT_EQ(rel("y"), "scc#6>a scc#6>b scc#7>c scc#8>d scc#8>e");
}
