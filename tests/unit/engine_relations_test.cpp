// Relation algorithms: merge and comparison, composition, closures. Results, their order in
// the store, registry effects and messages; random relations checked against literal
// pass-by-pass versions of the algorithms.
#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "engine_fixture.h"
#include "factbase/tuplestore.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// Keeps the last copy of every pair, survivors in their order.
Pairs keepLast(const Pairs& v) {
    Pairs r;
    for (size_t i = 0; i < v.size(); ++i)
        if (std::find(v.begin() + static_cast<long>(i) + 1, v.end(), v[i]) == v.end()) r.push_back(v[i]);
    return r;
}

// The join as the passes do it: left by target, right by source, both stable; for each link
// every left tuple of the run and, inside, every right tuple of the run.
Pairs join(Pairs left, Pairs right) {
    std::stable_sort(left.begin(), left.end(), [](auto& a, auto& b) { return a.second < b.second; });
    std::stable_sort(right.begin(), right.end(), [](auto& a, auto& b) { return a.first < b.first; });
    Pairs out;
    for (auto& l : left)
        for (auto& r : right)
            if (l.second == r.first) out.push_back({l.first, r.second});
    // The nested loops above give link order only because left is sorted by link.
    return out;
}

Pairs closureByPasses(const Pairs& r1) {
    Pairs delta = keepLast(r1), acc;
    while (!delta.empty()) {
        const Pairs products = join(delta, r1);
        acc.insert(acc.end(), delta.begin(), delta.end());
        std::set<std::pair<int, int>> known(acc.begin(), acc.end());
        Pairs fresh;
        for (auto& p : keepLast(products))
            if (!known.count(p)) fresh.push_back(p);
        delta = fresh;
    }
    return acc;
}

}  // namespace

TEST_F(EngineTest, MergeKeepsPairOrderAndCopies) {
    intern("x a b c d");
    load("r c d  r a b  r a b  r b c  q a b  q x x");
    relIntersection(vx, n("i"), n("r"), n("q"));
    EXPECT_EQ(rel("i"), "a>b");
    relDifference(vx, n("d"), n("r"), n("q"));
    EXPECT_EQ(rel("d"), "b>c c>d");
    relDifference(vx, n("d2"), n("r"), n("nothing"));
    EXPECT_EQ(rel("d2"), "a>b a>b b>c c>d");  // pair order, both copies
    relIntersection(vx, n("e"), n("q"), n("nothing"));
    EXPECT_EQ(rel("e"), "");
    EXPECT_TRUE(isRelNum(vx, n("e")));
    EXPECT_FALSE(isRelNum(vx, n("nothing")));
    EXPECT_EQ(take(), "");
}

TEST_F(EngineTest, RelationComparisons) {
    load("a x y  a x y  b x y  c x y  c y z");
    struct Case {
        const char *l, *op, *r;
        bool want;
    };
    const Case cases[] = {
        {"a", "==", "b", true},  {"a", "=", "b", true},    {"a", "~=", "b", false},
        {"a", "<", "b", false},  {"a", "<=", "b", true},   {"a", "<", "c", true},
        {"c", ">", "a", true},   {"c", ">=", "a", true},   {"a", ">=", "c", false},
        {"c", "~=", "a", true},  {"e", "==", "f", true},   {"e", "<=", "f", true},
        {"e", ">=", "f", true},  {"e", "~=", "f", false},  {"e", "<", "f", false},
        {"e", ">", "f", false},  {"e", "<", "a", true},    {"a", ">", "e", true},
    };
    for (const Case& c : cases) EXPECT_EQ(relComparison(vx, c.op, n(c.l), n(c.r)), c.want) << c.l << c.op << c.r;
    // A comparison appends and registers nothing.
    EXPECT_EQ(vx.db.DBSize, 5);
    EXPECT_FALSE(isRelNum(vx, 0));
    EXPECT_EQ(vx.db.relNames.size(), 3);
}

TEST_F(EngineTest, MergeVerbalLine) {
    load("r a b  r b c  q a b");
    vx.opt.verbal = true;
    relIntersection(vx, n("i"), n("r"), n("q"));
    EXPECT_EQ(take(), "   Added 1 tuples. DBSize is 4\n");
    bool l, r;
    relMerge(vx, "<=", 0, n("q"), n("r"), l, r);
    EXPECT_EQ(take(), "");
    EXPECT_FALSE(l);
    EXPECT_TRUE(r);
}

TEST_F(EngineTest, CompositionOrderAndDuplicates) {
    load("r1 a b  r2 b c  r2 b d");
    relComposition(vx, n("t"), n("r1"), n("r2"));
    EXPECT_EQ(rel("t"), "a>c a>d");

    // Two copies appended, the last remains; verbal counts before duplicate removal.
    load("s1 a b  s1 a b  s2 b c");
    vx.opt.verbal = true;
    const int before = vx.db.DBSize;
    take();
    relComposition(vx, n("u"), n("s1"), n("s2"));
    EXPECT_EQ(rel("u"), "a>c");
    EXPECT_EQ(take(), "   Added 2 tuples. DBSize is " + std::to_string(before + 2) + "\n");
    EXPECT_EQ(vx.db.DBSize, before + 1);

    // No link: empty and registered.
    relComposition(vx, n("none"), n("r2"), n("r2"));
    EXPECT_EQ(rel("none"), "");
    EXPECT_TRUE(isRelNum(vx, n("none")));
}

TEST_F(EngineTest, CompositionIntoItsOwnOperand) {
    load("c a b  c b a  c x x");
    relComposition(vx, n("c"), n("c"), n("c"));
    // Earlier tuples of the target stay; the new ones follow, links in name-number order,
    // and are never read back.
    EXPECT_EQ(rel("c"), "a>b b>a x>x b>b a>a x>x");
}

TEST_F(EngineTest, CompositionProgressLine) {
    load("r a y");
    std::string trips;
    for (int i = 0; i < 1000; ++i) trips += "s y z" + std::to_string(i) + ' ';
    load(trips);
    vx.opt.progress = true;
    take();
    relComposition(vx, n("t"), n("r"), n("s"));
    EXPECT_EQ(take(), "1000 a                         z999\n");
}

TEST_F(EngineTest, ClosureChainCycleAndCopies) {
    load("r a b  r b c  r c d");
    transitiveClosure2(vx, n("p"), n("r"));
    EXPECT_EQ(rel("p"), "a>b b>c c>d a>c b>d a>d");

    load("y a b  y b a");
    transitiveClosure2(vx, n("yp"), n("y"));
    EXPECT_EQ(rel("yp"), "a>b b>a b>b a>a");  // link a first: (b,a) then (a,b)

    load("d a b  d a b");
    transitiveClosure2(vx, n("dp"), n("d"));
    EXPECT_EQ(rel("dp"), "a>b");

    transitiveClosure2(vx, n("ep"), n("empty"));
    EXPECT_EQ(rel("ep"), "");
    EXPECT_TRUE(isRelNum(vx, n("ep")));
}

TEST_F(EngineTest, ClosureIntoItsOwnOperand) {
    load("r a b  r b c");
    transitiveClosure2(vx, n("r"), n("r"));
    EXPECT_EQ(rel("r"), "a>b b>c a>b b>c a>c");
    reflexiveTransitiveClosure(vx, n("r"), n("r"));
    EXPECT_EQ(rel("r"), "a>b b>c a>b b>c a>c a>b b>c a>c a>a b>b c>c");
}

TEST_F(EngineTest, ClosureScratchNamesAndVerbal) {
    load("r a b  r b c");
    const int p = n("p");
    const int count = vx.names.nameCount();
    vx.opt.verbal = true;
    take();
    transitiveClosure2(vx, p, n("r"));
    EXPECT_EQ(take(), "   Added 3 tuples. DBSize is 5\n");
    // The scratch names are interned in this order and nowhere else visible.
    EXPECT_EQ(vx.names.find("S "), count + 1);
    EXPECT_EQ(vx.names.find("U "), count + 2);
    EXPECT_EQ(vx.names.find("P "), count + 3);
    for (const char* s : {"S ", "U ", "P "}) {
        EXPECT_FALSE(isRelNum(vx, n(s)));
        EXPECT_TRUE(relPositions(vx, n(s)).empty());
    }
}

TEST_F(EngineTest, ClosureTimingLinesFollowThePasses) {
    load("r a b  r b c");
    vx.opt.timing = true;
    take();
    transitiveClosure2(vx, n("p"), n("r"));
    std::istringstream lines(take());
    std::string line, sizes;
    while (std::getline(lines, line)) {
        ASSERT_EQ(line.rfind(" Pigeon hole sort time [", 0), 0u) << line;
        sizes += line.substr(24, line.find(']') - 24) + ' ';
    }
    // R1 by source; the initial delta's duplicate removal; then per pass the delta once,
    // the delta twice more and the products twice.
    EXPECT_EQ(sizes, "2 2 2 2 2 2 2 1 1 1 1 1 0 0 ");
}

TEST_F(EngineTest, GrowthAnnouncedForCopiesNeverKept) {
    load("r a b  r a b  s b c  s b c");
    vx.db.DBMax = vx.db.DBSize + 1;  // room for the result, not for the scratch copies
    take();
    transitiveClosure2(vx, n("p"), n("r"));
    EXPECT_EQ(take(), "***Vexa increasing max tuples (DB size) to: 100005\n");
    EXPECT_EQ(rel("p"), "a>b");

    vx.db.DBMax = vx.db.DBSize + 1;
    relComposition(vx, n("t"), n("r"), n("s"));  // four products, one kept
    EXPECT_EQ(take(), "***Vexa increasing max tuples (DB size) to: 100006\n");
    EXPECT_EQ(rel("t"), "a>c");
}

TEST_F(EngineTest, ReflexiveClosureCoversTheWholeFactBase) {
    load("other x y  r a b  r b a");
    reflexiveTransitiveClosure(vx, n("s"), n("r"));
    // The closure's own (a,a) and (b,b) give way to the identity copies appended after.
    EXPECT_EQ(rel("s"), "a>b b>a x>x y>y a>a b>b");
    reflexiveTransitiveClosure(vx, n("s2"), n("none"));
    EXPECT_EQ(rel("s2"), "x>x y>y a>a b>b");
}

// Random relations with copies and unrelated tuples in between, against the pass-by-pass
// versions: order of discovery, last copies, pair order.
TEST_F(EngineTest, RandomRelationsMatchThePasses) {
    std::mt19937 rng(7);
    for (int round = 0; round < 150; ++round) {
        out.str("");
        cleardb(vx);
        const int names = 3 + static_cast<int>(rng() % 7);
        std::vector<int> pool;
        for (int i = 0; i < names; ++i) pool.push_back(n("n" + std::to_string(rng() % 12)));
        const int r1 = n("r1"), r2 = n("r2"), noise = n("noise");
        Pairs p1, p2;
        const int size = static_cast<int>(rng() % 14);
        for (int i = 0; i < size * 3; ++i) {
            const int a = pool[rng() % pool.size()], b = pool[rng() % pool.size()];
            const int which = static_cast<int>(rng() % 3);
            insertDB(vx, a, which == 0 ? r1 : which == 1 ? r2 : noise, b);
            if (which == 0) p1.push_back({a, b});
            if (which == 1) p2.push_back({a, b});
        }
        registerRelation(vx, r1);
        registerRelation(vx, r2);
        auto pairsOf = [&](int rel) {
            Pairs v;
            for (int p : relPositions(vx, rel)) v.push_back({vx.db.DBSrc[p], vx.db.DBTrg[p]});
            return v;
        };

        transitiveClosure2(vx, n("plus"), r1);
        EXPECT_EQ(pairsOf(n("plus")), closureByPasses(p1)) << "round " << round;

        relComposition(vx, n("comp"), r1, r2);
        EXPECT_EQ(pairsOf(n("comp")), keepLast(join(p1, p2))) << "round " << round;

        std::set<std::pair<int, int>> s2(p2.begin(), p2.end()), s1(p1.begin(), p1.end());
        Pairs inter, diff;
        for (auto& p : s1)
            if (s2.count(p)) inter.push_back(p);
        diff = p1;
        std::stable_sort(diff.begin(), diff.end());
        diff.erase(std::remove_if(diff.begin(), diff.end(), [&](auto& p) { return s2.count(p) > 0; }),
                   diff.end());
        relIntersection(vx, n("inter"), r1, r2);
        EXPECT_EQ(pairsOf(n("inter")), inter) << "round " << round;
        relDifference(vx, n("diff"), r1, r2);
        EXPECT_EQ(pairsOf(n("diff")), diff) << "round " << round;
        EXPECT_EQ(relComparison(vx, "<=", r1, r2), std::includes(s2.begin(), s2.end(), s1.begin(), s1.end()));
        EXPECT_EQ(relComparison(vx, "==", r1, r2), s1 == s2);
    }
}

// Relations big enough for the radix sorts (over a thousand tuples, links of more than 11
// bits): the composition still lists the last copy of each product in production order.
TEST_F(EngineTest, BigRandomCompositionMatchesTheJoin) {
    std::mt19937 rng(11);
    for (int round = 0; round < 3; ++round) {
        cleardb(vx);
        std::vector<int> pool;
        for (int i = 0; i < 5000; ++i) pool.push_back(n("m" + std::to_string(rng() % 9000)));
        const int r1 = n("r1"), r2 = n("r2");
        Pairs p1, p2;
        for (int i = 0; i < 2000; ++i) {
            const int a = pool[rng() % pool.size()], b = pool[rng() % 300];
            const int c = pool[rng() % 300], d = pool[rng() % pool.size()];
            insertDB(vx, a, r1, b);
            p1.push_back({a, b});
            insertDB(vx, c, r2, d);
            p2.push_back({c, d});
        }
        registerRelation(vx, r1);
        registerRelation(vx, r2);
        relComposition(vx, n("comp"), r1, r2);
        Pairs got;
        for (int p : relPositions(vx, n("comp"))) got.push_back({vx.db.DBSrc[p], vx.db.DBTrg[p]});
        EXPECT_EQ(got, keepLast(join(p1, p2))) << "round " << round;
    }
}
