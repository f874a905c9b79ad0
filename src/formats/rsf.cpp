// RSF files: a block-reading tokenizer for triples, the aligned writer, and relation files.
#include "factbase/core.h"
#include "formats/fileaccess.h"
#include "formats/rsf.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <unordered_map>
#include <vector>

#include "factbase/limits.h"
#include "factbase/loadcheckpoint.h"
#include "factbase/progress.h"
#include "formats/blockio.h"
#include "formats/interncache.h"
#include "formats/listfiles.h"
#include "formats/selection.h"

namespace {

// Character classes of the tokenizer. White space is exactly blank, tab, newline and
// form feed; carriage return belongs to tokens.
enum : unsigned char { kWhite = 1, kWordStop = 2, kQuotedStop = 4 };
const std::array<unsigned char, 256> cls = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned char c : {' ', '\t', '\n', '\f'}) t[c] |= kWhite | kWordStop;
    t[0] |= kWordStop | kQuotedStop;
    for (unsigned char c : {'"', '\\', '^', '\n'}) t[c] |= kQuotedStop;
    return t;
}();

// The end of the word bytes from p on: sixteen (or eight) bytes a step while none is below
// 0x21 (every word stop is), then byte by byte from the first candidate. The first flagged
// byte of a step (bytes in memory order on this little-endian machine) is exact; those after
// it may be false alarms, and are looked at again.
inline const char* skipWordBytes(const char* p, const char* e) {
#ifdef __SSE2__
    // A byte is a candidate when it is at most 0x20: max(x, 0x20) == 0x20, unsigned.
    const __m128i space = _mm_set1_epi8(0x20);
    while (e - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, space), space)));
        if (m == 0) {
            p += 16;
            continue;
        }
        p += std::countr_zero(m);
        if (cls[static_cast<unsigned char>(*p)] & kWordStop) return p;
        ++p;
    }
#endif
    while (e - p >= 8) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        const uint64_t m = (x - 0x2121212121212121ULL) & ~x & 0x8080808080808080ULL;
        if (m == 0) {
            p += 8;
            continue;
        }
        p += std::countr_zero(m) / 8;
        if (cls[static_cast<unsigned char>(*p)] & kWordStop) return p;
        ++p;
    }
    while (p < e && !(cls[static_cast<unsigned char>(*p)] & kWordStop)) ++p;
    return p;
}

// Value of a backslash escape inside a quoted name, or -1 for an unknown one.
int backslashValue(unsigned char d) {
    switch (d) {
    case '"': case '\'': case '\\': case '^': return d;
    case '0': return 0;
    case 'b': case 'B': return 8;
    case 'd': case 'D': return 127;
    case 'e': case 'E': return 27;
    case 'f': case 'F': return 12;
    case 'n': case 'N': return 10;
    case 'r': case 'R': return 13;
    case 't': case 'T': return 9;
    default: return -1;
    }
}

enum class Fault { None, NulByte, UnknownEscape, Unclosed };

// Told before the block under the scanner is replaced, while views into it are still good.
struct RefillListener {
    virtual void beforeRefill() = 0;

protected:
    ~RefillListener() = default;
};

class RsfScanner {
public:
    explicit RsfScanner(BlockReader& r, RefillListener& l) : r_(r), listener_(l) {}
    long line = 1;

    // Skips white space; false at the end of the file.
    bool skipWhite() {
        for (;;) {
            if (r_.p == r_.e && !refill()) return false;
            const unsigned char c = static_cast<unsigned char>(*r_.p);
            if (!(cls[c] & kWhite)) return true;
            if (c == '\n') ++line;
            ++r_.p;
        }
    }

    // The token that starts here: a plain word that ends inside the block comes back as a view
    // into the block (valid until the listener hears of the next refill); any other token is
    // appended to tok, and view is null. An unclosed quoted name stops before the newline (or
    // at the end of the file) that cuts it off; any other fault still reads the token to its
    // end, so the next token is found where it should be.
    Fault readToken(std::string& tok, std::string& escape, std::string_view& view) {
        view = std::string_view();
        Fault fault = Fault::None;
        auto note = [&fault](Fault f) {
            if (fault == Fault::None) fault = f;
        };
        if (*r_.p != '"') {
            const char* q = skipWordBytes(r_.p, r_.e);
            if (q != r_.e && *q != '\0') {
                view = std::string_view(r_.p, static_cast<size_t>(q - r_.p));
                r_.p = q;
                return fault;
            }
            for (;;) {
                q = skipWordBytes(r_.p, r_.e);
                tok.append(r_.p, static_cast<size_t>(q - r_.p));
                r_.p = q;
                if (q == r_.e) {
                    if (!refill()) return fault;
                } else if (*q == '\0') {
                    note(Fault::NulByte);
                    ++r_.p;
                } else {
                    return fault;
                }
            }
        }
        ++r_.p;
        bool cut = false;  // a code 0 ended the name; the rest up to the quote is dropped
        for (;;) {
            if (r_.p == r_.e && !refill()) return Fault::Unclosed;
            const char* q = r_.p;
            while (q < r_.e && !(cls[static_cast<unsigned char>(*q)] & kQuotedStop)) ++q;
            if (!cut) tok.append(r_.p, static_cast<size_t>(q - r_.p));
            r_.p = q;
            if (q == r_.e) continue;
            const char c = *r_.p;
            if (c == '"') {
                ++r_.p;
                return fault;
            }
            if (c == '\n') return Fault::Unclosed;
            ++r_.p;
            if (c == '\0') {
                note(Fault::NulByte);
                continue;
            }
            // Backslash or caret: the escaped character follows.
            if (r_.p == r_.e && !refill()) return Fault::Unclosed;
            const unsigned char d = static_cast<unsigned char>(*r_.p);
            if (d == '\n') return Fault::Unclosed;
            ++r_.p;
            if (d == 0) {
                note(Fault::NulByte);
                continue;
            }
            const int v = c == '\\' ? backslashValue(d) : d == '?' ? 127 : (d & 0x1F);
            if (v < 0) {
                if (fault == Fault::None) escape = std::string("\\") + static_cast<char>(d);
                note(Fault::UnknownEscape);
            } else if (v == 0) {
                cut = true;
            } else if (!cut) {
                tok.push_back(static_cast<char>(v));
            }
        }
    }

private:
    bool refill() {
        listener_.beforeRefill();
        return r_.refill();
    }
    BlockReader& r_;
    RefillListener& listener_;
};

void reportFault(Core& vx, Fault f, const std::string& escape, const std::string& fileName, long line) {
    std::string what;
    switch (f) {
    case Fault::Unclosed: what = "Quoted name not closed on its line"; break;
    case Fault::NulByte: what = "Character with code 0 in a name"; break;
    case Fault::UnknownEscape: what = "Unknown escape '" + escape + "' in a quoted name"; break;
    case Fault::None: break;
    }
    vx.fail("***Error: ", what, " in file '", fileName, "', line ", line, "\n    Ignoring this tuple");
}

// Sizes the columns once for the tuples a file is likely to hold, judged from its first
// triples, so that a big load does not copy them over and over as they grow. Only address
// room: the first triples can be shorter than the rest, and unwritten pages cost nothing.
void reserveColumns(Core& vx, size_t bytesRead, size_t triplesRead, size_t fileSize) {
    if (triplesRead == 0 || bytesRead == 0) return;
    const double perTriple = static_cast<double>(bytesRead) / static_cast<double>(triplesRead);
    const size_t expected = static_cast<size_t>(static_cast<double>(fileSize) / perTriple * 1.1) + 16;
    reserveTupleRoom(vx.db, static_cast<size_t>(vx.db.DBSize) + 1 + expected);
}

// Backs the columns' pages a window of tuples ahead of the load, in a few calls rather than a
// fault per page, and never far past the tuples actually read.
class ColumnWindow {
public:
    void ahead(TupleStore& db, size_t comingTuples) {
        const size_t need = static_cast<size_t>(db.DBSize) + 1 + comingTuples;
        if (need <= ready_) return;
        ready_ = std::min(db.DBRel.capacity(), need + kWindow);
        for (Column* c : {&db.DBRel, &db.DBSrc, &db.DBTrg}) c->prefaultTo(ready_);
    }

private:
    static constexpr size_t kWindow = size_t(64) << 10;  // tuples: 256 KB of each column
    size_t ready_ = 0;
};

// Names as putdb writes them, worked out once per name number and kept as views, so that a
// tuple's names cost one lookup each; prefetch() fetches a name a few tuples ahead. The views
// are indexed by name number unless the name table is much bigger than the store, where a
// map of the names met keeps the cost to the store's size.
class RsfNames {
public:
    RsfNames(const NameTable& t, int tuples)
        : t_(t), dense_(static_cast<long long>(t.nameCount()) <= 8LL * tuples + 4096),
          view_(dense_ ? static_cast<size_t>(t.nameCount()) + 1 : 0) {}
    void prefetch(int n) const {
        if (dense_) __builtin_prefetch(&view_[static_cast<size_t>(n)]);
    }
    void prefetchText(int n) const {
        if (!dense_) return;
        const char* p = view_[static_cast<size_t>(n)].data();
        if (p) __builtin_prefetch(p);
    }
    std::string_view get(int n) {
        std::string_view& v = dense_ ? view_[static_cast<size_t>(n)] : met_[n];
        if (v.data() == nullptr) {
            v = t_.numName(n);
            if (needsQuotes(v)) {
                quoted_.emplace_back(v);
                quoteIfNeeded(quoted_.back());
                v = quoted_.back();
            } else if (v.data() == nullptr) {
                v = std::string_view("", 0);
            }
        }
        return v;
    }

private:
    const NameTable& t_;
    const bool dense_;
    std::vector<std::string_view> view_;  // null data: not worked out yet
    std::unordered_map<int, std::string_view> met_;
    std::deque<std::string> quoted_;      // deque: views stay valid as it grows
};

// Triples are read ahead in batches, so that the name lookups of a batch can be prefetched
// while earlier names are interned; interning itself stays in file order.
enum class Stop { Full, Eof, UnexpectedEof, Fault };
constexpr size_t batchTriples = 128;

struct TripleBatch final : RefillListener {
    // A token is a view into the scanner's block, or lies in one of the two arenas: `arena`
    // for quoted tokens and those read across a block's end, `kept` for views saved before a
    // refill.
    enum class Where : unsigned char { Block, Arena, Kept };
    struct Tok {
        const char* ptr;  // Block
        size_t off, len;  // off: Arena and Kept
        uint64_t h;
        Where where;
    };
    std::string arena, kept;
    // Three per triple, at most a batch: a fixed array, as a vector's push_back cost more per
    // token than the rest of its bookkeeping.
    struct Toks {
        std::array<Tok, 3 * batchTriples> at;
        size_t n = 0;
        size_t size() const { return n; }
        void clear() { n = 0; }
        void resize(size_t m) { n = m; }
        void push_back(const Tok& t) { at[n++] = t; }
        Tok& operator[](size_t i) { return at[i]; }
        const Tok& operator[](size_t i) const { return at[i]; }
        Tok* begin() { return at.data(); }
        Tok* end() { return at.data() + n; }
    } toks;
    Fault fault = Fault::None;
    std::string escape, tokenEscape;
    long faultLine = 0;

    std::string_view text(const Tok& t) const {
        switch (t.where) {
        case Where::Block: return std::string_view(t.ptr, t.len);
        case Where::Arena: return std::string_view(arena.data() + t.off, t.len);
        case Where::Kept: break;
        }
        return std::string_view(kept.data() + t.off, t.len);
    }
    // The block is about to be replaced: the batch's views move to `kept`. (A token being
    // read across the block's end goes to `arena`, so the two never interleave.)
    void beforeRefill() override {
        for (Tok& t : toks) {
            if (t.where != Where::Block) continue;
            t.off = kept.size();
            kept.append(t.ptr, t.len);
            t.where = Where::Kept;
        }
    }
    // The relation of the triple before (files hold long runs of one relation): its text and
    // hash, so that a repeat is not hashed again, and, once interned, its number.
    std::string relText;
    uint64_t relHash = 0;
    int relNum = 0;

    // Reads complete triples until the batch is full, the file ends, or a faulty triple
    // has been read (and dropped); the fault is reported after the batch is interned.
    Stop gather(RsfScanner& sc, const InternCache& cache) {
        arena.clear();
        kept.clear();
        toks.clear();
        while (toks.size() < 3 * batchTriples) {
            if (!sc.skipWhite()) return Stop::Eof;
            const size_t arenaMark = arena.size(), tokMark = toks.size();
            bool bad = false;
            for (int k = 0; k < 3; ++k) {
                if (k > 0 && !sc.skipWhite()) {
                    arena.resize(arenaMark);
                    toks.resize(tokMark);
                    // A faulty triple cut off by the end of the file is reported as faulty only.
                    return bad ? Stop::Fault : Stop::UnexpectedEof;
                }
                const size_t off = arena.size();
                std::string_view view;
                const Fault f = sc.readToken(arena, tokenEscape, view);
                if (f == Fault::None) {
                    const bool inBlock = view.data() != nullptr;
                    const std::string_view t = inBlock ? view : std::string_view(arena.data() + off, arena.size() - off);
                    uint64_t h;
                    if (k == 0 && relNum != 0 && equalBytes(t, relText)) {
                        h = relHash;
                    } else {
                        h = InternCache::hash(t);
                        cache.prefetchSlot(h);
                    }
                    toks.push_back(Tok{t.data(), off, t.size(), h, inBlock ? Where::Block : Where::Arena});
                    continue;
                }
                if (!bad) {
                    fault = f;
                    faultLine = sc.line;
                    escape = tokenEscape;
                }
                bad = true;
                // The cut-off name took the rest of its line, and with it the rest of the triple.
                if (f == Fault::Unclosed) break;
            }
            if (bad) {
                arena.resize(arenaMark);
                toks.resize(tokMark);
                return Stop::Fault;
            }
        }
        return Stop::Full;
    }
};

void internBatch(Core& vx, TripleBatch& b, InternCache& cache, long& count) {
    constexpr size_t ahead = 12;  // tokens between a text prefetch and its use
    const size_t nt = b.toks.size();
    for (size_t j = 0; j < ahead && j < nt; ++j) cache.prefetchText(b.text(b.toks[j]), b.toks[j].h);
    const size_t maxLen = static_cast<size_t>(maxNameLength);
    // When the store cannot fill up within the batch (no growth announcement can fall between
    // its tuples), the batch's tuples are appended at once and written in place.
    TupleStore& db = vx.db;
    const bool inPlace = static_cast<long long>(db.DBSize) + static_cast<long long>(nt / 3) <= db.DBMax;
    size_t at = inPlace ? static_cast<size_t>(appendTuples(vx, nt / 3)) : 0;
    for (size_t i = 0; i < nt; i += 3) {
        for (size_t j = i + ahead; j < i + ahead + 3 && j < nt; ++j)
            cache.prefetchText(b.text(b.toks[j]), b.toks[j].h);
        const auto &r = b.toks[i], &s = b.toks[i + 1], &t = b.toks[i + 2];
        if (r.len > maxLen || s.len > maxLen || t.len > maxLen) {
            vx.fail("*** ERROR: Name longer than ", maxNameLength, " in this tuple: \n", b.text(r), ' ', b.text(s), ' ',
                    b.text(t), "\n    Ignoring this tuple");
            continue;
        }
        ++count;
        const std::string_view relText = b.text(r);
        int rel;
        if (b.relNum != 0 && equalBytes(relText, b.relText)) {
            rel = b.relNum;  // interned already, so nothing to number
        } else {
            rel = cache.nameNum(relText, r.h);
            b.relText.assign(relText);
            b.relHash = r.h;
            b.relNum = rel;
        }
        const int src = cache.nameNum(b.text(s), s.h);
        const int trg = cache.nameNum(b.text(t), t.h);
        if (inPlace) {
            db.DBRel[at] = rel;
            db.DBSrc[at] = src;
            db.DBTrg[at] = trg;
            ++at;
        } else {
            insertDB(vx, src, rel, trg);
        }
        if (progressDue(vx, count)) tupleProgressLine(vx, count, b.text(r), b.text(s), b.text(t));
    }
    // Places left over by tuples refused for their length.
    if (inPlace && static_cast<int>(at) <= db.DBSize) truncateColumns(db, static_cast<int>(at) - 1);
}

}  // namespace

bool needsQuotes(std::string_view s) {
    if (s.empty() || s[0] == '"') return true;
    for (char c : s)
        // A carriage return too: one before a line end would read as part of the line end.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') return true;
    return false;
}

void quoteIfNeeded(std::string& s) {
    if (!needsQuotes(s)) return;
    std::string q;
    q.reserve(s.size() + 8);
    q += '"';
    for (char c : s) {
        switch (c) {
        case '"': q += "\\\""; break;
        case '\\': q += "\\\\"; break;
        case '^': q += "\\^"; break;
        case '\n': q += "\\n"; break;
        case '\t': q += "\\t"; break;
        case '\r': q += "\\r"; break;
        case '\f': q += "\\f"; break;
        default: q += c;
        }
    }
    q += '"';
    s.swap(q);
}

void getdb(Core& vx, const std::string& fileName, bool gettingDB) {
    int whereStart = vx.db.DBSize;
    vx.out << "Inputting: " << fileName << '\n';
    auto f = openForGet(vx, fileName);
    if (!f) return;
    f->seekg(0, std::ios::end);
    const long long fileSize = f->tellg();  // -1 when the file cannot seek (a pipe)
    f->clear();
    f->seekg(0, std::ios::beg);
    BlockReader r(*f);
    if (!startTextInput(vx, *f, r, fileName)) return;
    // Built to the side: the load stands only once the file was read to its end.
    LoadCheckpoint checkpoint(vx);
    if (gettingDB) {
        checkpoint.emptyTuples();
        whereStart = 0;
    }
    InternCache cache(vx.names);
    TripleBatch batch;
    RsfScanner sc(r, batch);
    long count = 0;
    bool reserved = false;
    ColumnWindow window;
    for (;;) {
        const Stop stop = batch.gather(sc, cache);
        if (!reserved && stop == Stop::Full && fileSize > 0) {
            reserveColumns(vx, r.consumed(), batch.toks.size() / 3, static_cast<size_t>(fileSize));
            reserved = true;
        }
        window.ahead(vx.db, batch.toks.size() / 3);
        internBatch(vx, batch, cache, count);
        if (stop == Stop::Fault) {
            reportFault(vx, batch.fault, batch.escape, fileName, batch.faultLine);
        } else if (stop == Stop::UnexpectedEof) {
            if (!r.failed()) vx.fail("***Unexpected EOF");  // else the read failure says it
            break;
        } else if (stop == Stop::Eof) {
            break;
        }
    }
    if (!closeLoad(vx, *f, r, fileName, checkpoint)) return;
    vx.out << "Read " << count << " tuples into DB from file " << fileName << '\n';
    vx.out << "   DB size is " << vx.db.DBSize << '\n';
    findRelationNames(vx, whereStart);
    checkpoint.keep();
}

namespace {
// Writes `count` tuples as putdb lines; posAt(k), k = 1 .. count, gives the k-th position.
template <class PosAt>
void putRsfLines(Core& vx, const std::string& fileName, int count, PosAt&& posAt) {
    auto f = openOutput(vx, fileName);
    if (!f) return;
    const TupleStore& db = vx.db;
    const bool ok = writeBuffered(vx, *f, fileName, [&](BufferedWriter& w) {
        RsfNames names(vx.names, count);
        constexpr int ahead = 16;
        for (int k = 1; k <= count && w.ok(); ++k) {
            if (k + ahead <= count) {
                names.prefetch(db.DBSrc[posAt(k + ahead)]);
                names.prefetch(db.DBTrg[posAt(k + ahead)]);
            }
            if (k + ahead / 2 <= count) {
                names.prefetchText(db.DBSrc[posAt(k + ahead / 2)]);
                names.prefetchText(db.DBTrg[posAt(k + ahead / 2)]);
            }
            const int i = posAt(k);
            const std::string_view rel = names.get(db.DBRel[i]);
            const std::string_view src = names.get(db.DBSrc[i]);
            const std::string_view trg = names.get(db.DBTrg[i]);
            w.putPadded(rel, 10);
            w.put("  ");
            w.putPadded(src, 15);
            w.put("  ");
            w.put(trg);
            w.put('\n');
            if (progressDue(vx, k)) tupleProgressLine(vx, k, rel, src, trg);
        }
    });
    if (ok)
        vx.out << "Wrote " << count << " tuples into file " << fileName << '\n';
    else
        reportWriteFailure(vx, fileName);
}
}  // namespace

void putdb(Core& vx, const std::string& fileName) {
    putRsfLines(vx, fileName, vx.db.DBSize, [](int k) { return k; });
}

void putdbRelations(Core& vx, const std::string& fileName, const std::vector<int>& rels) {
    const std::vector<int> pos = selectedPositions(vx, rels);
    putRsfLines(vx, fileName, static_cast<int>(pos.size()),
                [&pos](int k) { return pos[static_cast<size_t>(k) - 1]; });
}

void relToFile(Core& vx, std::string_view relWord, const std::string& fileName, bool append) {
    const int rel = vx.names.nameNum(relWord);
    // A misspelt relation must not empty a good file: replacing refuses, appending adds nothing.
    if (!append && !isRelNum(vx, rel)) {
        vx.fail("***Sorry, ", relWord, " is not a relation in 'relToFile'");
        return;
    }
    auto f = append ? openForAppend(vx, fileName) : openForPut(vx, fileName);
    if (!f) return;
    const bool ok = writeBuffered(vx, *f, fileName, [&](BufferedWriter& w) {
        const TupleStore& db = vx.db;
        for (int i : relPositions(vx, rel)) {
            w.put(relWord);
            w.put(' ');
            w.put(vx.names.numName(db.DBSrc[i]));
            w.put(' ');
            w.put(vx.names.numName(db.DBTrg[i]));
            w.put('\n');
        }
    });
    if (!ok) reportWriteFailure(vx, fileName);
}
