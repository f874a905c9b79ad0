// Transitive and reflexive transitive closure. Results stand in order of discovery, as a
// pass-by-pass (semi-naive) evaluation finds them, but come from breadth-first searches.
//
// Pass d of that evaluation finds the pairs at distance d, each standing where its last
// production stands: products run by link y (ascending name number), then by the rank of
// (x, y) among the pass's pairs, then by z's place among y's targets. So the pair (x, z)
// stands by its largest link y at distance d from x. A breadth-first search from x that
// expands each level's nodes in descending name order stamps every z first from that link;
// the targets a node stamps form one run, in y's target order. The searches go 64 sources at
// a time, a node expanded once per level for all of them, its targets kept once with the
// sources they are new to. The global order is then rebuilt level by level: the pairs of
// level d with children, stably by link, each followed by its run, give level d + 1.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "engine/closure.h"
#include "engine/enginecore.h"
#include "engine/engine.h"
#include "engine/scratch.h"
#include "factbase/bigvector.h"
#include "factbase/core.h"
#include "factbase/hugepages.h"
#include "factbase/outofmemory.h"
#include "factbase/progress.h"
#include "factbase/sorting.h"

namespace {

constexpr uint32_t kNone = UINT32_MAX;
using scratch::Arena;
using scratch::kHugeFrom;
using scratch::Scratch;

// Bits set in w. The portable build has no popcount instruction, and the library call it
// makes instead costs more than these few steps; the search has a copy built for processors
// that have the instruction (kPopcnt).
template <bool kPopcnt>
__attribute__((always_inline)) inline long long bitCount(uint64_t w) {
    if constexpr (kPopcnt) return __builtin_popcountll(w);
    w -= (w >> 1) & 0x5555555555555555u;
    w = (w & 0x3333333333333333u) + ((w >> 2) & 0x3333333333333333u);
    w = (w + (w >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<long long>((w * 0x0101010101010101u) >> 56);
}

// The sources in a node's level word m (not empty): mostly one, whose count needs no counting.
template <bool kPopcnt>
__attribute__((always_inline)) inline long long sourceCount(uint64_t m) {
    return (m & (m - 1)) == 0 ? 1 : bitCount<kPopcnt>(m);
}

// What the searches find is kept in words (Units), as expansions: the targets a node stamps
// at some level of a batch's search, each with what its own expansion one level down is (its
// handle). An expansion for one source is its targets alone, a word each (target, the last
// marked kRunEnd, and handle); one for several sources has a header (the sources it stamps
// anything for, its count of targets) and three words a target (the sources it is new to,
// target and handle, and the sources its own expansion stamps anything for). A handle is the
// expansion's first word, kShared added for the second kind; kNone: it stamps nothing.
using Units = Scratch<uint64_t>;
constexpr uint32_t kRunEnd = 0x80000000u;  // dense numbers stay below 2^31
constexpr uint32_t kShared = 0x80000000u;
constexpr uint64_t kMaxUnits = kShared - 1;

uint64_t unitOf(uint32_t z, uint32_t handle) { return (static_cast<uint64_t>(handle) << 32) | z; }

// A run to be written: source x, its bit in its batch, and the expansion to take the targets
// from (those that have the bit, in a shared one).
struct Run {
    uint32_t x, bit, handle;
};

// A written pair whose target stamps something one level down: its link (target), source and
// the target's expansion.
struct Parent {
    uint32_t z, x, child;
};

// R1 over dense numbers, given in name-number order so that dense order is name order.
struct Graph {
    std::span<int> names;        // dense -> name number
    std::span<uint32_t> first;   // y's distinct targets: succ[first[y] .. first[y + 1])
    std::span<uint32_t> succ;    // ... in the order of the last copy of each (y, z)
    std::span<uint32_t> copies;  // y's tuples, copies included: a pass makes that many products through y
    // R1's distinct pairs in the order of their last copies (the first level): source, and the
    // pair's index in succ.
    std::span<uint32_t> level1Src, level1Edge;
    uint32_t size() const { return static_cast<uint32_t>(names.size()); }
};

// Whether the dense numbers come from a table indexed by name number: names dense enough.
bool numberByTable(size_t m, uint32_t maxName) { return maxName <= 16 * m; }

// The arena's room for the graph of m tuples over names up to maxName, and for what the
// searches need beside it.
size_t graphRoom(size_t m, uint32_t maxName) {
    const size_t n = std::min(2 * m, size_t{maxName} + 1);  // at most this many distinct names
    const size_t kept = Arena::room<int>(n) + Arena::room<uint32_t>(n + 1) + Arena::room<uint32_t>(n) +
                        3 * Arena::room<uint32_t>(m);
    const size_t numbering = numberByTable(m, maxName) ? Arena::room<uint32_t>(size_t{maxName} + 1)
                                                       : Arena::room<uint32_t>(2 * m);
    const size_t building = 4 * Arena::room<uint32_t>(m) + numbering + 2 * Arena::room<uint32_t>(n);
    const size_t searching = Arena::room<uint64_t>(4 * n) + Arena::room<uint64_t>(n / 64 + 1) +
                             Arena::room<uint64_t>(n / 4096 + 1) + Arena::room<uint32_t>(n) +
                             3 * Arena::room<uint32_t>(n + 1);
    return kept + std::max(building, searching);
}

// R1 as a graph over dense numbers, its arrays in the arena; the temporaries of building it
// are given back.
Graph buildGraph(const TupleStore& db, const Column& pos, uint32_t maxName, Arena& arena) {
    const size_t m = pos.size();
    Graph g;
    // The kept arrays first, sized by the bound on distinct names until that is known.
    const size_t nBound = std::min(2 * m, size_t{maxName} + 1);
    std::span<int> names = arena.take<int>(nBound);
    g.first = arena.take<uint32_t>(nBound + 1);
    g.copies = arena.take<uint32_t>(nBound);
    g.succ = arena.take<uint32_t>(m);
    g.level1Src = arena.take<uint32_t>(m);
    g.level1Edge = arena.take<uint32_t>(m);
    const size_t temporaries = arena.mark();

    // Dense numbers in name order for the sources and targets (src[i], trg[i] of the i-th tuple).
    // The tuples are counted by source as they are numbered.
    std::span<uint32_t> src = arena.take<uint32_t>(m), trg = arena.take<uint32_t>(m);
    auto tuple = [&](size_t i) {
        return std::pair(static_cast<uint32_t>(db.DBSrc[static_cast<size_t>(pos[i])]),
                         static_cast<uint32_t>(db.DBTrg[static_cast<size_t>(pos[i])]));
    };
    size_t n = 0;
    // Every tuple's names replaced by their dense numbers (n known), its source counted.
    auto numberAll = [&](auto denseOf) {
        std::fill_n(g.first.begin(), n + 1, 0);
        for (size_t i = 0; i < m; ++i) {
            const uint32_t s = denseOf(src[i]);
            src[i] = s, trg[i] = denseOf(trg[i]);
            ++g.first[s + 1];
        }
    };
    if (numberByTable(m, maxName)) {
        std::span<uint32_t> dense = arena.take<uint32_t>(size_t{maxName} + 1, 0);
        for (size_t i = 0; i < m; ++i) {
            const auto [s, t] = tuple(i);
            src[i] = s, trg[i] = t;
            dense[s] = dense[t] = 1;
        }
        for (uint32_t name = 0; name <= maxName; ++name)
            if (dense[name]) {
                dense[name] = static_cast<uint32_t>(n);
                names[n++] = static_cast<int>(name);
            }
        numberAll([&](uint32_t name) { return dense[name]; });
    } else {
        for (size_t i = 0; i < m; ++i) std::tie(src[i], trg[i]) = tuple(i);
        // A few names spread over many: sorted, and found by binary search.
        std::span<uint32_t> all = arena.take<uint32_t>(2 * m);
        std::copy(src.begin(), src.end(), all.begin());
        std::copy(trg.begin(), trg.end(), all.begin() + static_cast<long>(m));
        std::sort(all.begin(), all.end());
        n = static_cast<size_t>(std::unique(all.begin(), all.end()) - all.begin());
        for (size_t k = 0; k < n; ++k) names[k] = static_cast<int>(all[k]);
        auto find = [&](uint32_t name) {
            return static_cast<uint32_t>(std::lower_bound(all.begin(), all.begin() + static_cast<long>(n), name) - all.begin());
        };
        numberAll(find);
    }
    g.names = names.first(n);
    g.first = g.first.first(n + 1);
    g.copies = g.copies.first(n);

    // Tuples by source, store order within a source.
    for (size_t y = 0; y < n; ++y) {
        g.copies[y] = g.first[y + 1];
        g.first[y + 1] += g.first[y];
    }
    std::span<uint32_t> bySrc = arena.take<uint32_t>(m);
    {
        std::span<uint32_t> at = arena.take<uint32_t>(n);
        std::copy(g.first.begin(), g.first.begin() + static_cast<long>(n), at.begin());
        for (size_t i = 0; i < m; ++i) bySrc[at[src[i]]++] = static_cast<uint32_t>(i);
    }
    // Each source's distinct targets: the last copy of each, walking its tuples backwards.
    std::span<uint32_t> edgeOf = arena.take<uint32_t>(m, kNone), stamp = arena.take<uint32_t>(n, kNone);
    uint32_t begin = 0, edges = 0;
    for (uint32_t y = 0; y < n; ++y) {
        const uint32_t end = g.first[y + 1];
        for (uint32_t k = end; k-- > begin;) {
            const uint32_t i = bySrc[k];
            if (stamp[trg[i]] != y) {
                stamp[trg[i]] = y;
                edgeOf[i] = 0;
            }
        }
        g.first[y] = edges;
        for (uint32_t k = begin; k < end; ++k) {
            const uint32_t i = bySrc[k];
            if (edgeOf[i] == kNone) continue;
            edgeOf[i] = edges;
            g.succ[edges++] = trg[i];
        }
        begin = end;
    }
    g.first[n] = edges;
    g.succ = g.succ.first(edges);
    g.level1Src = g.level1Src.first(edges);
    g.level1Edge = g.level1Edge.first(edges);
    for (size_t i = 0, k = 0; i < m; ++i) {
        if (edgeOf[i] == kNone) continue;
        g.level1Src[k] = src[i];
        g.level1Edge[k++] = edgeOf[i];
    }
    arena.backTo(temporaries);
    return g;
}

// What a level of the result holds, over all sources: its pairs, the products the pass makes
// from them, its pairs (x, x), and its pairs with children.
struct Level {
    long long pairs = 0, products = 0, reflexive = 0, parents = 0;
};

// The breadth-first searches, up to 64 sources at a time. Every node has a word with a bit
// per source of the batch: met, in the level being expanded, in the next. A node is expanded
// once per level for all the sources that have it there, and its targets are kept once, with
// the sources they are new to; a source's run is picked from them as it is written.
class Search {
public:
    static constexpr size_t kWidth = 64;

    Search(const Graph& g, Arena& arena)
        : first_(g.first.data()), succ_(g.succ.data()), copies_(g.copies.data()), n_(g.size()),
          nodes_(arena.take<Node>(n_, Node{})), bits_(arena.take<uint64_t>(n_ / 64 + 1, 0)),
          words_(arena.take<uint64_t>(n_ / 4096 + 1, 0)), level_(arena.take<uint32_t>(n_ + 1)),
          next_(arena.take<uint32_t>(n_ + 1)), touched_(arena.take<uint32_t>(n_ + 1)) {
        for (size_t y = 0; y < n_; ++y)
            if (first_[y] == first_[y + 1]) nodes_[y] = Node{0, {0, 0}, kNone, kLeaf};
    }

    // Adds the expansions of the sources xs (ascending, at most kWidth); base[x] is the first
    // of x's level-1 words (its targets, in their order, each a run of one). Each level's nodes
    // are expanded in descending name order, each target stamped by the first of them that
    // reaches it; x itself is not stamped at the start, so that (x, x) turns up at the length
    // of x's shortest cycle. The levels' totals add up in levels().
    void batch(std::span<const uint32_t> xs, Units& units, std::span<uint32_t> base) {
#if defined(__x86_64__) && defined(__GNUC__)
        if (popcnt_) return batchPopcnt(xs, units, base);
#endif
        batchWith<false>(xs, units, base);
    }
    const std::vector<Level>& levels() const { return levels_; }
    long long pairs() const { return pairs_; }  // over all the levels

private:
#if defined(__x86_64__) && defined(__GNUC__)
    __attribute__((target("popcnt"))) void batchPopcnt(std::span<const uint32_t> xs, Units& units,
                                                         std::span<uint32_t> base) {
        batchWith<true>(xs, units, base);
    }
    const bool popcnt_ = __builtin_cpu_supports("popcnt");
#endif

    template <bool kPopcnt>
    __attribute__((always_inline)) inline void batchWith(std::span<const uint32_t> xs, Units& units,
                                                         std::span<uint32_t> base) {
        // Locals, not members, in the loops: stores into the arrays could otherwise alias them
        // and send them back to memory at each step.
        Node* __restrict node = nodes_.data();
        unsigned p = 0;  // node.in[p]: in the level being expanded; in[p ^ 1]: in the next
        uint64_t* __restrict bits = bits_.data();
        uint64_t* __restrict words = words_.data();
        uint32_t* __restrict level = level_.data();
        uint32_t* __restrict next = next_.data();
        uint32_t* __restrict touched = touched_.data();
        const uint32_t* __restrict first = first_;
        const uint32_t* __restrict succ = succ_;
        const uint32_t* __restrict copies = copies_;
        made_.clear();

        size_t top = units.size(), nLevel = 0, nTouched = 0, more = 0;
        uint64_t* u = units.data();
        // Room for `more` words past the top (the block may move).
        auto room = [&](size_t more) __attribute__((always_inline)) {
            if (top + more <= units.capacity()) return;
            if (top + more > kMaxUnits) throw std::bad_alloc();  // past what a handle can say
            units.resize(top);
            units.reserve(top + more);
            u = units.data();
        };
        for (uint32_t x : xs) more += first[x + 1] - first[x];
        room(more);
        above_.resize(more);
        for (uint32_t i = 0; i < xs.size(); ++i) node[xs[i]].source = i + 1;
        // A node stamped for the first time in the batch is noted (its seen word is cleared
        // at the end); one without targets never joins a level's nodes (expandable).
        for (uint32_t i = 0, k = 0; i < xs.size(); ++i) {
            const uint32_t x = xs[i];
            const uint64_t bit = uint64_t{1} << i;
            base[x] = static_cast<uint32_t>(top);
            for (uint32_t e = first[x]; e < first[x + 1]; ++e) {
                const uint32_t z = succ[e];
                Node& to = node[z];
                const uint64_t was = to.seen, w0 = to.in[0], nb = bit & expandable(to);
                to.seen = was | bit;
                to.in[0] = w0 | nb;
                level[nLevel] = z;
                nLevel += (w0 == 0) & (nb != 0);
                touched[nTouched] = z;
                nTouched += was == 0;
                above_[k++] = {static_cast<uint32_t>(top), i};
                u[top++] = z | kRunEnd;
            }
        }

        // The pairs of a level are counted as they are stamped, those of nodes without
        // targets with the rest; a level may hold only such nodes and nothing to expand.
        long long pairsHere = static_cast<long long>(more);
        for (size_t d = 0; nLevel > 0 || pairsHere > 0; ++d) {
            checkInterrupt();  // one batch's search may be long
            if (d == levels_.size()) levels_.emplace_back();
            size_t nNext = 0, nMade = 0;
            long long pairsNext = 0, products = 0, reflexive = 0, parents = 0;
            if (made_.size() < nLevel) made_.resize(nLevel);
            Made* __restrict made = made_.data();

            // Expands y for the sources that have it in this level.
            auto expand = [&](uint32_t y) __attribute__((always_inline)) {
                const uint64_t m = node[y].in[p];
                node[y].in[p] = 0;
                const bool one = (m & (m - 1)) == 0;
                products += sourceCount<kPopcnt>(m) * copies[y];
                // whether y is a source of the batch that has itself in this level
                if (const uint32_t source = node[y].source) reflexive += static_cast<long long>((m >> (source - 1)) & 1);
                const uint32_t e0 = first[y], e1 = first[y + 1];
                const size_t from = top;
                uint64_t stamps = 0;
                // Without branches: whether a target is new follows no pattern. A word is
                // written at the top in any case, and kept if the target is new.
                auto visit = [&](uint32_t z) __attribute__((always_inline)) {
                    Node& to = node[z];
                    const uint64_t was = to.seen, nb = m & ~was, wasNext = to.in[p ^ 1], goes = nb & expandable(to);
                    to.seen = was | nb;
                    to.in[p ^ 1] = wasNext | goes;
                    next[nNext] = z;
                    nNext += (wasNext == 0) & (goes != 0);
                    touched[nTouched] = z;
                    nTouched += (was == 0) & (nb != 0);
                    stamps |= nb;
                    return nb;
                };
                if (one) {
                    room(e1 - e0);
                    for (uint32_t e = e0; e < e1; ++e) {
                        const uint32_t z = succ[e];
                        u[top] = z;
                        top += visit(z) != 0;
                    }
                    if (top == from) {
                        node[y].expansion = kNone;
                        return;
                    }
                    u[top - 1] |= kRunEnd;
                    pairsNext += static_cast<long long>(top - from);
                    node[y].expansion = static_cast<uint32_t>(from);
                    made[nMade++] = {static_cast<uint32_t>(from), static_cast<uint32_t>(std::countr_zero(m))};
                    parents += 1;
                    return;
                }
                room(2 + 3 * size_t{e1 - e0});
                top += 2;
                for (uint32_t e = e0; e < e1; ++e) {
                    const uint32_t z = succ[e];
                    const uint64_t nb = visit(z);
                    u[top] = nb;
                    u[top + 1] = z;
                    pairsNext += bitCount<kPopcnt>(nb);
                    top += 3 * (nb != 0);
                }
                if (top == from + 2) {
                    top = from;
                    node[y].expansion = kNone;
                    return;
                }
                u[from] = stamps;
                u[from + 1] = (top - from - 2) / 3;
                node[y].expansion = static_cast<uint32_t>(from) | kShared;
                made[nMade++] = {static_cast<uint32_t>(from) | kShared, 0};
                parents += bitCount<kPopcnt>(stamps);
            };

            // In descending name order: the level's nodes as bits, read from the highest
            // (when they are spread out, the words that have any found through a word of their
            // own), or sorted when they are spread too thin even for that.
            uint32_t lo = UINT32_MAX, hi = 0;
            for (size_t k = 0; k < nLevel; ++k) {
                lo = std::min(lo, level[k]);
                hi = std::max(hi, level[k]);
            }
            // Expands the nodes of bit word w, from the highest, and clears it.
            auto expandWord = [&](size_t w) __attribute__((always_inline)) {
                for (uint64_t word = bits[w]; word;) {
                    const int b = 63 - std::countl_zero(word);
                    word &= ~(uint64_t{1} << b);
                    expand(static_cast<uint32_t>((w << 6) | static_cast<size_t>(b)));
                }
                bits[w] = 0;
            };
            if ((hi >> 6) - (lo >> 6) < 4 * nLevel) {
                // Close together: the words between the lowest and the highest, one by one.
                for (size_t k = 0; k < nLevel; ++k) bits[level[k] >> 6] |= uint64_t{1} << (level[k] & 63);
                for (size_t w = (hi >> 6) + 1; w-- > (lo >> 6);) expandWord(w);
            } else if ((hi >> 12) - (lo >> 12) < 4 * nLevel) {
                for (size_t k = 0; k < nLevel; ++k) {
                    const uint32_t y = level[k];
                    bits[y >> 6] |= uint64_t{1} << (y & 63);
                    words[y >> 12] |= uint64_t{1} << ((y >> 6) & 63);
                }
                for (size_t v = (hi >> 12) + 1; v-- > (lo >> 12);) {
                    for (uint64_t some = words[v]; some;) {
                        const size_t w = (v << 6) | static_cast<size_t>(63 - std::countl_zero(some));
                        some &= ~(uint64_t{1} << (w & 63));
                        expandWord(w);
                    }
                    words[v] = 0;
                }
            } else {
                std::sort(level, level + nLevel, std::greater<>());
                for (size_t k = 0; k < nLevel; ++k) expand(level[k]);
            }

            // The expansions that led into this level learn their targets' handles: kNone
            // where the target's expansion stamps nothing for the source (one source), the
            // sources it stamps anything for beside it (several).
            auto stampsOf = [&](uint32_t h) __attribute__((always_inline)) {
                return h == kNone ? 0 : (h & kShared) ? u[h & ~kShared] : ~uint64_t{0};
            };
            for (const Made ex : above_) {
                const uint64_t bit = uint64_t{1} << ex.bit;
                if (!(ex.handle & kShared)) {
                    for (size_t at = ex.handle;; ++at) {
                        const auto z = static_cast<uint32_t>(u[at]);
                        uint32_t h = node[z & ~kRunEnd].expansion;
                        if (!(stampsOf(h) & bit)) h = kNone;
                        u[at] = unitOf(z, h);
                        if (z & kRunEnd) break;
                    }
                } else {
                    const size_t h0 = ex.handle & ~kShared, stop = h0 + 2 + 3 * u[h0 + 1];
                    for (size_t at = h0 + 2; at < stop; at += 3) {
                        const auto z = static_cast<uint32_t>(u[at + 1]);
                        const uint32_t h = node[z].expansion;
                        u[at + 1] = unitOf(z, h);
                        u[at + 2] = stampsOf(h);
                    }
                }
            }
            Level& totals = levels_[d];
            pairs_ += pairsHere;
            totals.pairs += pairsHere;
            pairsHere = pairsNext;
            totals.products += products;
            totals.reflexive += reflexive;
            totals.parents += parents;
            made_.resize(nMade);
            std::swap(above_, made_);
            p ^= 1;
            std::swap(level, next);
            nLevel = nNext;
        }
        // Both in words are all zero again.
        for (size_t k = 0; k < nTouched; ++k) node[touched[k]].seen = 0;
        for (uint32_t x : xs) node[x].source = 0;
        units.resize(top);
    }

    // A node's state in the batch, in one cache line: the sources that met it, those that have
    // it in the level being expanded and in the next (which is which alternates), and its
    // expansion at the level being expanded.
    struct alignas(32) Node {
        uint64_t seen = 0;
        uint64_t in[2] = {0, 0};
        uint32_t expansion = 0;
        uint32_t source = 0;  // its bit in the batch, plus one, if it is one of its sources
    };
    static constexpr uint32_t kLeaf = UINT32_MAX;  // Node::source of a node without targets
    // The sources a stamp may put in a node's next level: none for a node without targets,
    // which stamps nothing (its expansion is kNone for good).
    static uint64_t expandable(const Node& to) { return to.source == kLeaf ? 0 : ~uint64_t{0}; }
    // An expansion made at the last level, and its source's bit if it has one source.
    struct Made {
        uint32_t handle, bit;
    };

    const uint32_t* first_;
    const uint32_t* succ_;
    const uint32_t* copies_;
    size_t n_;
    std::span<Node> nodes_;
    std::span<uint64_t> bits_, words_;  // the level's nodes, and the words of bits_ that hold any
    std::span<uint32_t> level_, next_;  // the nodes of the level being expanded, of the next
    std::span<uint32_t> touched_;       // the nodes met in the batch
    std::vector<Made> above_, made_;  // the expansions that led into the level, those made in it
    std::vector<Level> levels_;
    long long pairs_ = 0;
};

// The announcements of the passes, as they come: the timing lines of the link sort, the
// growth to hold the result so far, the pass's pairs and its products.
struct Passes {
    Core& vx;
    long long oldDBSize;
    long long resultCount = 0;

    void announce(const Level& level, long long t0) {
        sortTimeLines(vx, level.pairs, t0);
        engine::reserveTuples(vx, oldDBSize + resultCount + level.pairs + level.products);
        sortTimeLines(vx, level.pairs, t0, 2);
    }
    void appended(const Level& level, long long t0) {
        resultCount += level.pairs;
        sortTimeLines(vx, level.products, t0, 2);
    }
};

// A result the store cannot hold: its passes are announced as they would come until the
// store refuses to grow, where appending the pass would have stopped.
[[noreturn]] void refuseTooBig(Core& vx, const std::vector<Level>& levels, Passes& passes) {
    TupleStore& db = vx.db;
    for (const Level& level : levels) {
        checkInterrupt();
        const long long t0 = vx.clockMs();
        passes.announce(level, t0);
        while (db.DBMax < passes.oldDBSize + passes.resultCount + level.pairs) increaseDB(vx);
        passes.appended(level, t0);
    }
    throw OutOfMemory("the tuple store", true);
}

// Room in the store's columns for a big result at once rather than level by level, in whole
// huge pages (a small result grows the columns as any append does).
void reserveColumns(TupleStore& db, long long more) {
    if (static_cast<size_t>(more) * sizeof(int) < kHugeFrom) return;
    size_t cap = static_cast<size_t>(db.DBSize) + 1 + static_cast<size_t>(more);
    cap = hugepages::roundUp(cap * sizeof(int), hugepages::kHuge) / sizeof(int);
    if (db.DBRel.capacity() >= cap) return;
    // Columns still on small pages are copied into the new block, not moved: moved small
    // pages would keep the rest of their first huge page to small pages too.
    const bool copy = db.DBRel.capacity() * sizeof(int) < hugepages::kHuge;
    growing("the tuple store", [&] {
        for (Column* c : {&db.DBRel, &db.DBSrc, &db.DBTrg}) {
            if (copy) {
                Column fresh;
                fresh.reserve(cap);
                fresh.append(c->begin(), c->end());
                c->swap(fresh);
            } else {
                c->reserve(cap);
            }
        }
    });
}

}  // namespace

long long engine::storeRoom(const TupleStore& db) {
    long long cap = db.DBMax;
    if (cap <= maxTuples) cap += DBMaxStep * ((maxTuples - cap) / DBMaxStep + 1);
    return cap - db.DBSize;
}

long long engine::closure(Core& vx, int R0, int R1, bool dropReflexive, long long room) {
    vx.names.nameNum("S ");
    vx.names.nameNum("U ");
    vx.names.nameNum("P ");
    TupleStore& db = vx.db;
    Passes passes{vx, db.DBSize};
    const Column& pos = relPositions(vx, R1);
    const size_t m = pos.size();

    long long t0 = vx.clockMs();
    uint32_t maxName = 0;
    for (int p : pos) maxName = std::max({maxName, static_cast<uint32_t>(db.DBSrc[static_cast<size_t>(p)]),
                                          static_cast<uint32_t>(db.DBTrg[static_cast<size_t>(p)])});
    const size_t graphBytes = graphRoom(m, maxName);
    Arena arena(graphBytes, graphBytes >= kHugeFrom);
    const Graph g = buildGraph(db, pos, maxName, arena);
    const auto R1Count = static_cast<long long>(m);
    sortTimeLines(vx, R1Count, t0);
    engine::reserveTuples(vx, passes.oldDBSize + R1Count);
    if (R1Count > 0) sortTimeLines(vx, R1Count, vx.clockMs(), 3);

    // The searches, a batch of sources at a time; base[x]: where x's level-1 entries start. A
    // result past the room left is only counted, its entries dropped batch by batch.
    Units units;
    std::vector<Level> levels;
    std::span<uint32_t> base = arena.take<uint32_t>(g.size(), kNone);
    std::vector<uint8_t> bitOf(g.size());  // a source's bit: its place in its batch
    const size_t searching = arena.mark();
    {
        Search search(g, arena);
        bool tooBig = false;
        size_t sources = 0, done = 0;
        for (uint32_t x = 0; x < g.size(); ++x) sources += g.first[x] < g.first[x + 1];
        std::vector<uint32_t> batch;
        auto searchBatch = [&] {
            checkInterrupt();
            if (tooBig) units.clear();
            // When the sources so far promise words past the heap's sizes, they go to huge
            // pages at once rather than through each doubling on the heap.
            if (done > 0 && units.capacity() * sizeof(uint64_t) < kHugeFrom &&
                units.size() / done * sources * sizeof(uint64_t) >= kHugeFrom)
                units.reserve(std::max(units.size() / done * sources, kHugeFrom / sizeof(uint64_t)));
            done += batch.size();
            search.batch(batch, units, base);
            batch.clear();
            if (!tooBig && search.pairs() > room) {
                tooBig = true;
                units.release();
            }
        };
        for (uint32_t x = 0; x < g.size(); ++x) {
            if (g.first[x] == g.first[x + 1]) continue;
            bitOf[x] = static_cast<uint8_t>(batch.size());
            batch.push_back(x);
            if (batch.size() == Search::kWidth) searchBatch();
        }
        if (!batch.empty()) searchBatch();
        if (tooBig) refuseTooBig(vx, search.levels(), passes);
        levels = search.levels();
    }
    long long total = 0;
    size_t maxParents = 0;
    for (const Level& level : levels) {
        total += level.pairs - (dropReflexive ? level.reflexive : 0);
        maxParents = std::max(maxParents, static_cast<size_t>(level.parents));
    }
    reserveColumns(db, total);

    // The writing's arrays: a level's runs (the next level's take their place once they are
    // read), the pairs with children, and their sort.
    const size_t n = g.size(), level1 = g.level1Src.size(), longest = std::max(level1, maxParents);
    const bool counting = maxParents * 4 >= n;
    // Levels with few parents for the names sort keys instead: at most n / 4 of them.
    const size_t nKeys = counting ? std::min(maxParents, n / 4) : maxParents;
    // The writer prefetches the words of the run kAhead places on; the runs past a level's
    // last (a zero tail, or runs of an earlier level) name words that exist, so it need not check.
    constexpr size_t kAhead = 16;
    const size_t writing = Arena::room<Run>(longest + kAhead) + Arena::room<Parent>(maxParents + 1) +
                           Arena::room<uint32_t>(counting ? n + 1 : 0) + Arena::room<uint64_t>(nKeys);
    // In the searches' place, or the rest of the words' last huge page, or else anew (on
    // huge pages from less than usual when the result's own columns outgrow one).
    arena.backTo(searching);
    // The words' spare room, when the writing does not take it, is given back before the
    // result's columns grow.
    std::optional<Arena> more;
    if (!arena.fits(writing) && units.residentSpare().size() >= writing) {
        more.emplace(units.residentSpare());
    } else {
        units.discardSpare();
        if (!arena.fits(writing))
            more.emplace(writing, writing >= kHugeFrom || (writing >= kHugeFrom / 8 && total * 3 * sizeof(int) >= hugepages::kHuge));
    }
    Arena& room2 = more ? *more : arena;
    Run* runs = room2.take<Run>(longest + kAhead, Run{}).data();
    Parent* par = room2.take<Parent>(maxParents + 1).data();  // one more: written in vain
    std::span<uint32_t> count = room2.take<uint32_t>(counting ? n + 1 : 0);
    std::span<uint64_t> keys = room2.take<uint64_t>(nKeys);
    const uint64_t* u = units.data();
    // Level 1: R1's distinct pairs in the order of their last copies, each a run of one.
    for (size_t k = 0; k < level1; ++k) {
        const uint32_t x = g.level1Src[k];
        runs[k] = {x, bitOf[x], base[x] + (g.level1Edge[k] - g.first[x])};
    }
    size_t nRuns = level1;

    // Each level: its runs written in order; the pairs among them with children, stably by
    // link, give the runs of the next.
    const int* names = g.names.data();
    for (const Level& level : levels) {
        checkInterrupt();
        t0 = vx.clockMs();
        passes.announce(level, t0);
        const long long kept = level.pairs - (dropReflexive ? level.reflexive : 0);
        const auto at = static_cast<size_t>(appendTuples(vx, static_cast<size_t>(kept)));
        std::fill_n(db.DBRel.data() + at, kept, R0);
        int* src = db.DBSrc.data() + at;
        int* trg = db.DBTrg.data() + at;
        size_t w = 0, np = 0;
        for (size_t k = 0; k < nRuns; ++k) {
            __builtin_prefetch(&u[runs[k + kAhead].handle & ~kShared]);
            const Run run = runs[k];
            const int xName = names[run.x];
            auto pair = [&](uint32_t z, uint32_t child, bool parent) __attribute__((always_inline)) {
                if (!dropReflexive || z != run.x) {
                    src[w] = xName;
                    trg[w] = names[z];
                    ++w;
                }
                par[np] = {z, run.x, child};
                np += parent;
            };
            if (run.handle & kShared) {
                const size_t h = run.handle & ~kShared, stop = h + 2 + 3 * u[h + 1];
                for (size_t e = h + 2; e < stop; e += 3) {
                    if (!((u[e] >> run.bit) & 1)) continue;
                    const uint64_t v = u[e + 1];
                    pair(static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32), (u[e + 2] >> run.bit) & 1);
                }
            } else {
                for (size_t e = run.handle;; ++e) {
                    const uint64_t v = u[e];
                    const auto z = static_cast<uint32_t>(v), child = static_cast<uint32_t>(v >> 32);
                    pair(z & ~kRunEnd, child, child != kNone);
                    if (z & kRunEnd) break;
                }
            }
        }
        passes.appended(level, t0);

        // Stably by link: a counting sort when the parents are many for the names there
        // are, else a sort of (link, index) keys, unique and so stable.
        auto runOf = [&](const Parent& p) { return Run{p.x, bitOf[p.x], p.child}; };
        if (np * 4 >= n && !count.empty()) {
            std::fill(count.begin(), count.end(), 0);
            for (size_t i = 0; i < np; ++i) ++count[par[i].z + 1];
            for (size_t y = 0; y < n; ++y) count[y + 1] += count[y];
            for (size_t i = 0; i < np; ++i) runs[count[par[i].z]++] = runOf(par[i]);
        } else {
            for (size_t i = 0; i < np; ++i) keys[i] = (static_cast<uint64_t>(par[i].z) << 32) | i;
            std::sort(keys.begin(), keys.begin() + static_cast<long>(np));
            for (size_t k = 0; k < np; ++k) runs[k] = runOf(par[static_cast<uint32_t>(keys[k])]);
        }
        nRuns = np;
    }

    verbalAdded(vx, passes.resultCount, passes.oldDBSize + passes.resultCount);
    registerRelation(vx, R0);
    return passes.resultCount;
}

void transitiveClosure2(Core& vx, int R0, int R1) { engine::closure(vx, R0, R1, false, engine::storeRoom(vx.db)); }

std::vector<int> engine::storeEntities(Core& vx, int upTo) {
    const TupleStore& db = vx.db;
    std::vector<int> entities;
    NameMarks seen(vx.marks);
    for (int i = 1; i <= upTo; ++i) {
        if (!seen.testAndSet(db.DBSrc[i])) entities.push_back(db.DBSrc[i]);
        if (!seen.testAndSet(db.DBTrg[i])) entities.push_back(db.DBTrg[i]);
    }
    std::sort(entities.begin(), entities.end());
    return entities;
}

void reflexiveTransitiveClosure(Core& vx, int R0, int R1) {
    TupleStore& db = vx.db;
    const int oldDBSize = db.DBSize;
    // The closure's own (x, x) pairs would give way to the identity's later copies: they are
    // never written, and the store is announced as if they had been.
    const long long closed = engine::closure(vx, R0, R1, true, engine::storeRoom(db));
    // The identity on every entity of the fact base as it stood before the call.
    const std::vector<int> entities = engine::storeEntities(vx, oldDBSize);
    // The growth one insertion at a time would announce, then the identity in one block.
    long long size = oldDBSize + closed;
    for (size_t k = 0; k < entities.size(); ++k, ++size) {
        checkInterrupt();
        if (size == db.DBMax) increaseDB(vx);
    }
    appendPairs(vx, R0, entities.size(), [&](size_t k) { return std::pair(entities[k], entities[k]); });
    // The duplicate removal's timing lines, over the closure and the identity together.
    const long long n = closed + static_cast<long long>(entities.size());
    if (n > 0) sortTimeLines(vx, n, vx.clockMs(), 3);
}
