// Name table, tuple store and duplicate removal.
#include <gtest/gtest.h>

#include <sstream>

#include "factbase/sorting.h"
#include "factbase/tuplestore.h"
#include "interpreter/session.h"

namespace {
// A session for one test, so name numbers start over and messages gather in out. The streams are
// declared before vx because members are constructed in declaration order and the session is given
// both.
struct Fresh {
    std::ostringstream out;
    std::istringstream in;
    Session vx{out, in};
};
}  // namespace

// Pins exact bucket numbers, so a change to the hash fails here even if lookups still work.
TEST(HashName, KnownBuckets) {
    EXPECT_EQ(hashName("calls"), 1672);
    EXPECT_EQ(hashName("a"), 1746);
    EXPECT_EQ(hashName("main"), 3929);
    EXPECT_EQ(hashName(""), 0);
}

TEST(NameTable, NumbersInOrderOfFirstInterning) {
    Fresh f;
    // The five TA names come first.
    EXPECT_EQ(f.vx.names.nameNum("="), 1);
    EXPECT_EQ(f.vx.names.nameNum(")"), 5);
    // Numbers 1 to 5 are taken, so the first new name is 6. Asking for a known text again returns
    // its number and adds nothing.
    const int a = f.vx.names.nameNum("main");
    EXPECT_EQ(a, 6);
    EXPECT_EQ(f.vx.names.nameNum("Main"), 7);  // case matters
    EXPECT_EQ(f.vx.names.nameNum("main"), 6);
    EXPECT_EQ(f.vx.names.nameNum(""), 8);  // the empty text is a name
    EXPECT_EQ(f.vx.names.numName(6), "main");
    // The reset drops the five starting names as well, so the next name gets number 1.
    f.vx.names.resetNameTab();
    EXPECT_EQ(f.vx.names.nameNum("Main"), 1);
}

TEST(NameTable, GrowthAnnouncedWhenHalfFull) {
    Fresh f;
    // Starting at the current count makes the table hold exactly 5,000 names afterwards, the most
    // it takes without a notice.
    for (int i = f.vx.names.nameCount(); i < 5000; ++i) f.vx.names.nameNum("n" + std::to_string(i));
    EXPECT_EQ(f.out.str(), "");
    f.vx.names.nameNum("the 5001st");
    EXPECT_EQ(f.out.str(), "***Vexa increasing max names to: 20000\n");
    EXPECT_EQ(f.vx.names.nameNum("the 5001st"), 5001);
    // These take the count from 5,001 to 10,001, one past half of the 20,000 announced before,
    // which brings the second notice.
    for (int i = 0; i < 5000; ++i) f.vx.names.nameNum("m" + std::to_string(i));
    EXPECT_EQ(f.out.str(),
              "***Vexa increasing max names to: 20000\n***Vexa increasing max names to: 30000\n");
    // Views stay valid across growth of the text storage.
    EXPECT_EQ(f.vx.names.numName(5001), "the 5001st");
}

TEST(NameTable, LoadNamesGrowsStepwise) {
    Fresh f;
    std::vector<std::string> texts;
    for (int i = 0; i < 25000; ++i) texts.push_back("x" + std::to_string(i));
    // Loading replaces the table: the starting names are gone, and x0 to x24999 get the numbers 1
    // to 25,000. The announced capacity rises by 10,000 until the names fit, without keeping half
    // of it free.
    f.vx.names.loadNames(texts);
    EXPECT_EQ(f.out.str(),
              "***Vexa increasing max names to: 20000\n***Vexa increasing max names to: 30000\n");
    EXPECT_EQ(f.vx.names.nameCount(), 25000);
    EXPECT_EQ(f.vx.names.nameNum("x24999"), 25000);
}

TEST(NameTable, TruncateForgetsTheNewestNames) {
    // Enough names for several rehashes and arena chunks, cut back at points that leave long
    // probe runs behind; what stays is found under its number, what went is gone, and new
    // names take the numbers again.
    for (int keep : {0, 1, 777, 40000, 99999}) {
        // A table made without a session has no starting names, so the i-th name gets number i.
        NameTable t;
        // Read before any growth and handed to truncate below, which puts the announced capacity
        // back along with the count.
        const int before = t.announcedCapacity();
        // The trailing x's, 0 to 299 of them, vary the text lengths so that names fill the storage
        // unevenly.
        for (int i = 1; i <= 100000; ++i) ASSERT_EQ(t.nameNum("name-" + std::to_string(i) + std::string(i % 300, 'x')), i);
        t.truncate(keep, before);
        EXPECT_EQ(t.nameCount(), keep);
        EXPECT_EQ(t.announcedCapacity(), before);
        for (int i = 1; i <= 100000; i += 7) {
            const std::string text = "name-" + std::to_string(i) + std::string(i % 300, 'x');
            // find returns 0 for an unknown text and does not intern it. Calling nameNum here
            // would add the missing names and spoil the check that the next new name gets keep +
            // 1.
            EXPECT_EQ(t.find(text), i <= keep ? i : 0) << "keep " << keep << ", name " << i;
        }
        EXPECT_EQ(t.nameNum("fresh"), keep + 1);
        EXPECT_EQ(t.numName(keep + 1), "fresh");
        // Numbers start at 1, so with keep at 0 there is no last name to read. With keep at 777 it
        // is name-777 followed by 177 x's.
        if (keep > 0) {
            EXPECT_EQ(t.numName(keep), "name-" + std::to_string(keep) + std::string(keep % 300, 'x'));
        }
    }
}

TEST(NameTable, EdgeName) {
    Fresh f;
    // The arguments are source, relation, target, but the text puts the relation first. The result
    // is a name number, as the text is interned like other names.
    const int e = edgeAsString(f.vx.names, f.vx.names.nameNum("main"), f.vx.names.nameNum("calls"),
                               f.vx.names.nameNum("foo"));
    EXPECT_EQ(f.vx.names.numName(e), "[_calls,_main,_foo_]");
}

namespace {
// Store as "rel src trg" texts, in order.
std::vector<std::string> tuples(Session& vx) {
    std::vector<std::string> r;
    // Store positions run from 1 to DBSize inclusive.
    for (int i = 1; i <= vx.db.DBSize; ++i)
        r.push_back(std::string(vx.names.numName(vx.db.DBRel[i])) + " " +
                    std::string(vx.names.numName(vx.db.DBSrc[i])) + " " +
                    std::string(vx.names.numName(vx.db.DBTrg[i])));
    return r;
}
// Takes the relation first, while insertDB wants the source first. The relation is not registered.
// C++ leaves the order of the three nameNum calls open, so a test that needs a certain name-number
// order must intern those names in separate calls.
void add(Session& vx, const char* r, const char* s, const char* t) {
    insertDB(vx, vx.names.nameNum(s), vx.names.nameNum(r), vx.names.nameNum(t));
}
}  // namespace

TEST(DeleteDuplicates, LastCopySurvivesOrderKept) {
    struct Case {
        std::vector<std::array<const char*, 3>> in;
        // Store position, counted from 1, where the duplicate removal starts.
        int first;
        std::vector<std::string> out;
    };
    // In the first case the tuple at 1 goes because 3 repeats it, which leaves c d ahead of a b.
    // The third shows that the relation is part of the comparison. In the last two the range holds
    // no tuple and one tuple, so nothing is removed.
    const std::vector<Case> cases = {
        {{{"r", "a", "b"}, {"r", "c", "d"}, {"r", "a", "b"}}, 1, {"r c d", "r a b"}},
        {{{"r", "a", "b"}, {"r", "a", "b"}, {"r", "a", "b"}}, 1, {"r a b"}},
        {{{"r", "a", "b"}, {"s", "a", "b"}}, 1, {"r a b", "s a b"}},
        // Tuples before `first` are neither removed nor compared.
        {{{"r", "a", "b"}, {"r", "a", "b"}, {"r", "x", "y"}, {"r", "x", "y"}}, 2, {"r a b", "r a b", "r x y"}},
        {{{"r", "a", "b"}, {"r", "a", "b"}}, 3, {"r a b", "r a b"}},
        {{{"r", "a", "b"}, {"r", "a", "b"}}, 2, {"r a b", "r a b"}},
    };
    for (const auto& c : cases) {
        Fresh f;
        for (const auto& t : c.in) add(f.vx, t[0], t[1], t[2]);
        deleteDuplicateTuples(f.vx, c.first);
        EXPECT_EQ(tuples(f.vx), c.out);
    }
}

TEST(TupleStore, GrowthAndRegistry) {
    Fresh f;
    // Just the number of tuples matters here, so bare numbers stand in for names. The last tuple
    // is the one that no longer fits in 200,000.
    for (int i = 0; i < 200001; ++i) insertDB(f.vx, 6, 7, 8);
    EXPECT_EQ(f.out.str(), "***Vexa increasing max tuples (DB size) to: 300000\n");
    EXPECT_EQ(f.vx.db.DBSize, 200001);

    Fresh g;
    add(g.vx, "b", "x", "y");
    // A name without tuples between the two relations; it must not appear in the list.
    g.vx.names.nameNum("zzz");
    add(g.vx, "a", "x", "y");
    g.vx.opt.optimize = true;
    findRelationNames(g.vx, 0);
    // Registered by name number ("b" was interned before "a").
    EXPECT_EQ(g.out.str(), "    Relations are\n        b,\n        a\n");
}

// A bulk append announces exactly what the same tuples appended one by one would.
TEST(TupleStore, BulkAppendAnnouncesAsSingleAppends) {
    // The starts are an empty store, one just below 100,000 and one filled to the limit, where the
    // very next tuple forces growth.
    for (int start : {0, 99999, 200000}) {
        // The largest count passes several limits in one call, and the bulk append must then print
        // a notice for each of them.
        for (size_t n : {size_t(0), size_t(1), size_t(100001), size_t(350000)}) {
            Fresh one, bulk;
            for (int i = 0; i < start; ++i) {
                insertDB(one.vx, 1, 2, 3);
                insertDB(bulk.vx, 1, 2, 3);
            }
            for (size_t i = 0; i < n; ++i) insertDB(one.vx, 4, 5, static_cast<int>(i));
            // Makes room for n tuples and returns the position of the first, which is start + 1
            // even when n is 0. The caller then fills the three columns itself.
            const size_t at = static_cast<size_t>(appendTuples(bulk.vx, n));
            ASSERT_EQ(at, static_cast<size_t>(start) + 1);
            for (size_t i = 0; i < n; ++i) {
                bulk.vx.db.DBRel[at + i] = 5;
                bulk.vx.db.DBSrc[at + i] = 4;
                bulk.vx.db.DBTrg[at + i] = static_cast<int>(i);
            }
            EXPECT_EQ(bulk.out.str(), one.out.str()) << start << " + " << n;
            EXPECT_EQ(bulk.vx.db.DBMax, one.vx.db.DBMax);
            EXPECT_EQ(bulk.vx.db.DBSize, one.vx.db.DBSize);
            // Comparing whole columns also compares their lengths, so both ways of appending must
            // leave them equally long.
            EXPECT_EQ(bulk.vx.db.DBTrg, one.vx.db.DBTrg);
            EXPECT_EQ(bulk.vx.db.DBRel, one.vx.db.DBRel);
        }
    }
}

TEST(TupleStore, RegistryOrderWithoutOptimize) {
    Fresh f;
    // Interned ahead of b although its tuple comes second, so store order and name-number order
    // give different lists.
    f.vx.names.nameNum("a");
    add(f.vx, "b", "x", "y");
    add(f.vx, "a", "x", "y");
    f.vx.opt.optimize = false;
    findRelationNames(f.vx, 0);
    EXPECT_EQ(f.out.str(), "    Relations are\n        b,\n        a\n");
    f.vx.opt.optimize = true;
    // A second session that keeps the default optimize setting; it lists the relations by name
    // number.
    Fresh g;
    g.vx.names.nameNum("a");
    add(g.vx, "b", "x", "y");
    add(g.vx, "a", "x", "y");
    findRelationNames(g.vx, 0);
    EXPECT_EQ(g.out.str(), "    Relations are\n        a,\n        b\n");
}

TEST(TupleStore, DeleteRelationKeepsOrderAndIndex) {
    Fresh f;
    add(f.vx, "r", "a", "b");
    add(f.vx, "s", "c", "d");
    add(f.vx, "r", "e", "f");
    add(f.vx, "s", "g", "h");
    // Registers r and s. Without this, deleteRelation would leave the tuples of r in place, as it
    // does for t further down.
    findRelationNames(f.vx, 0);
    const int s = f.vx.names.nameNum("s");
    EXPECT_EQ(relPositions(f.vx, s), (std::vector<int>{2, 4}));
    deleteRelation(f.vx, "r");
    EXPECT_EQ(tuples(f.vx), (std::vector<std::string>{"s c d", "s g h"}));
    // The tuples of s moved from 2 and 4 to 1 and 2, so positions read before a deletion must not
    // be used after it.
    EXPECT_EQ(relPositions(f.vx, s), (std::vector<int>{1, 2}));
    EXPECT_FALSE(isRel(f.vx, "r"));
    // Unregistered: tuples stay.
    add(f.vx, "t", "x", "y");
    deleteRelation(f.vx, "t");
    EXPECT_EQ(f.vx.db.DBSize, 3);
    // Lands at position 4, behind the t tuple at 3. The positions of s were already read above, so
    // this shows that a later append is picked up.
    add(f.vx, "s", "i", "j");
    EXPECT_EQ(relPositions(f.vx, s), (std::vector<int>{1, 2, 4}));
}

TEST(Sorting, StableByColumnSmallAndLarge) {
    for (int n : {10, 5000}) {
        std::vector<int> col(n + 1), idx;
        for (int i = 1; i <= n; ++i) {
            // The key depends on i modulo 13 and modulo 3, so it repeats every 39 positions and
            // the long list has many ties. For i = 1 it is 1 + 2 + 70000 = 70003.
            col[i] = 1 + (i * 7919) % 13 + (i % 3) * 70000;  // keys above 16 bits too
            idx.push_back(i);
        }
        stableSortByColumn(col, idx);
        for (int i = 1; i < n; ++i) {
            ASSERT_LE(col[idx[i - 1]], col[idx[i]]);
            if (col[idx[i - 1]] == col[idx[i]]) {
                // The list went in with ascending positions, so a stable sort leaves equal keys in
                // ascending position.
                ASSERT_LT(idx[i - 1], idx[i]);
            }
        }
    }
}

// Columns cross from heap blocks to mapped ones and back as they grow and shrink; the values
// kept must survive every move, and entries that come back after a shrink must read as zero.
TEST(BigVector, KeepsValuesAndZeroesAcrossBlockKinds) {
    // Three MiB counted in elements: 786,432 with a four-byte int.
    const size_t big = 3 * (size_t(1) << 20) / sizeof(int);  // well past the mapping threshold
    struct Step {
        const char* what;
        size_t grow, shrinkTo, regrow;
    };
    const Step steps[] = {
        {"heap only", 100, 10, 200},
        {"heap to mapped", 1000, 500, big},
        {"mapped, shrink and regrow", big, 1000, 2 * big},
        {"mapped back to heap", big, 10, 100},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        BigVector<int> v;
        // Values start at 1, so a kept entry that was lost cannot pass for a zeroed one.
        for (size_t i = 0; i < s.grow; ++i) v.push_back(static_cast<int>(i) + 1);
        v.resize(s.shrinkTo);
        // Applies to the rows with a small regrow, the first and the last, where the block itself
        // has to shrink. In the others the resize alone must clear what the shrink cut off.
        if (s.regrow < 1000) v.shrink_to_fit();
        v.resize(s.regrow);
        ASSERT_EQ(v.size(), s.regrow);
        for (size_t i = 0; i < s.shrinkTo; ++i) ASSERT_EQ(v[i], static_cast<int>(i) + 1) << i;
        // In the first row entries 10 to 99 held 11 to 100 before the shrink and must now read 0,
        // like the new ones up to 199.
        for (size_t i = s.shrinkTo; i < s.regrow; ++i) ASSERT_EQ(v[i], 0) << i;
    }
}

TEST(BigVector, CopyMoveAppendAndCompare) {
    BigVector<int> a{0, 1, 2};
    BigVector<int> b = a;
    // Goes into the copy alone; a must keep its three values.
    b.push_back(3);
    const std::vector<int> want{0, 1, 2, 3};
    EXPECT_TRUE(b == want);
    EXPECT_FALSE(a == want);
    BigVector<int> c = std::move(b);
    EXPECT_TRUE(c == want);
    // A moved-from BigVector is empty, which is checked here as part of its contract.
    EXPECT_TRUE(b.empty());
    // Reverse iterators show that append takes iterators and not just pointers into a block.
    c.append(want.rbegin(), want.rend());
    EXPECT_TRUE(c == (std::vector<int>{0, 1, 2, 3, 3, 2, 1, 0}));
    // A count and a value: one element equal to 0.
    c.assign(1, 0);
    EXPECT_TRUE(c == std::vector<int>{0});
    a.swap(c);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(c.size(), 3u);
}
