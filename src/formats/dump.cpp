// The binary data-base dump: header, three tuple columns and fixed-size name records,
// written and read as blocks in the machine's byte order.
#include "factbase/core.h"
#include "formats/fileaccess.h"
#include "formats/dump.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/blockio.h"
#include "formats/listfiles.h"
#include "factbase/limits.h"
#include "factbase/variables.h"

namespace {

// The mark stands three times in a dump: before the header numbers, between the tuple columns and
// the names, and after the last name. writedb puts out mark, code, tuple count, name count, three
// columns, mark, name records, mark; loadDump reads the same order into a Dump, which readdb
// installs only once all checks have passed. A change of layout has to be made in writedb,
// loadDump and its length formula together.
constexpr char headerMark[4] = {'#', 'T', 'A', '#'};
// Records are moved in groups, so a block write or read covers about a megabyte.
constexpr int recordsPerBlock = 256;

// Writes names 1..nameCount as records: the text, a zero byte, zero filler.
void writeNames(Core& vx, BufferedWriter& w) {
    std::vector<char> block(static_cast<size_t>(recordsPerBlock) * dumpNameRecord);
    const int m = vx.names.nameCount();
    for (int first = 1; first <= m && w.ok(); first += recordsPerBlock) {
        const int last = std::min(m, first + recordsPerBlock - 1);
        // Names differ in length, so the block is cleared for each group; otherwise bytes of the
        // group before would trail a shorter name and be read back as part of it.
        std::fill(block.begin(), block.end(), 0);
        char* rec = block.data();
        for (int k = first; k <= last; ++k, rec += dumpNameRecord) {
            const std::string_view t = vx.names.numName(k);
            std::memcpy(rec, t.data(), t.size());  // writedb made sure every name fits
        }
        // The last group may be partly filled: 300 names give one write of 256 records and one of
        // 44.
        w.putBytes(block.data(), static_cast<size_t>(last - first + 1) * dumpNameRecord);
    }
}

void putInt(BufferedWriter& w, int32_t v) { w.putBytes(&v, sizeof v); }

// Success means that all n bytes arrived; a file that ends early gives false, with the bytes it
// did hold already in `into`.
bool readExact(std::istream& in, void* into, size_t n) {
    in.read(static_cast<char*>(into), static_cast<std::streamsize>(n));
    return static_cast<size_t>(in.gcount()) == n;
}

// The length is passed along because a mark has no terminating zero.
std::string markText(const char* b, size_t n) { return std::string(b, n); }

// A dump read whole and checked, ready to replace the working state.
struct Dump {
    // n counts tuples and m names, signed as in the file so that a negative count can be
    // recognised and refused.
    int32_t n = 0, m = 0;
    Column rel, src, trg;  // entry 0 unused, as in the store
    // Counted from 0, unlike the columns: names[0] is name number 1.
    std::vector<std::string> names;
    // Measured while loading, but printed by readdb only after the state has been replaced.
    std::string readTuplesTime, readNamesTime;
};

// Reads and checks the dump. Reports the refusal (a failure) and returns false on any fault.
bool loadDump(Core& vx, std::ifstream& in, const std::string& fileName, Dump& d) {
    // The length comes from seeking to the end; a stream that cannot do this is refused before
    // anything is parsed.
    in.seekg(0, std::ios::end);
    const long long length = static_cast<long long>(in.tellg());
    in.seekg(0, std::ios::beg);
    if (length < 0 || !in) {
        vx.fail("***In readdb, cannot read file '", fileName, "'");
        return false;
    }
    char mark[4] = {0, 0, 0, 0};
    in.read(mark, 4);
    // The message shows only the bytes that were there, so an empty file is reported with an empty
    // mark.
    const size_t got = static_cast<size_t>(in.gcount());
    if (got < 4 || std::memcmp(mark, headerMark, 4) != 0) {
        vx.fail("***In readdb, wrong header (1): '", markText(mark, got), "'");
        return false;
    }
    int32_t head[3];
    if (!readExact(in, head, sizeof head)) {
        vx.fail("***In readdb, bad sizes: file '", fileName, "' ends inside its header");
        return false;
    }
    const int32_t code = head[0];
    d.n = head[1];
    d.m = head[2];
    if (d.n < 0 || d.m < 0) {
        vx.fail("***In readdb, bad sizes");
        return false;
    }
    if (code != compressedCode) {
        vx.fail("***In readdb, wrong code: ", code);
        return false;
    }
    // 24 bytes are three marks and three header integers of 4 bytes each; 12 bytes are one tuple's
    // entry in each of the three columns. The sum is taken in 64 bits because a large count would
    // overflow 32: 200,000,000 tuples alone need 2,400,000,000 bytes.
    const long long need = 24 + 12LL * d.n + static_cast<long long>(dumpNameRecord) * d.m;
    if (length != need) {
        vx.fail("***In readdb, bad sizes: ", d.n, " tuples and ", d.m, " names need ", need, " bytes, but file '",
                fileName, "' holds ", length, " bytes");
        return false;
    }
    // The sizes now agree with the file's length, so allocating from them is safe. The
    // columns are read straight into place: fresh pages need no zero-filling first.
    long long t0 = vx.clockMs();
    constexpr int32_t chunk = 1 << 18;
    for (auto* col : {&d.rel, &d.src, &d.trg}) {
        // The file has no entry for slot 0, so it is set by hand and the data goes in from slot 1.
        col->resizeForOverwrite(static_cast<size_t>(d.n) + 1);
        (*col)[0] = 0;
        for (int32_t done = 0; done < d.n;) {
            // Each read takes at most 262144 numbers, or 1 MiB: 300000 tuples come in as 262144
            // and then 37856.
            const int32_t k = std::min<int32_t>(d.n - done, chunk);
            if (!readExact(in, col->data() + 1 + done, static_cast<size_t>(k) * sizeof(int32_t))) {
                vx.fail("***In readdb, cannot read file '", fileName, "'");
                return false;
            }
            done += k;
        }
    }
    d.readTuplesTime = vx.secondsSince(t0);
    if (!readExact(in, mark, 4) || std::memcmp(mark, headerMark, 4) != 0) {
        vx.fail("***In readdb, wrong header (2): '", markText(mark, 4), "'");
        return false;
    }
    // Every number must name one of the m names, so that no tuple refers to a name the dump lacks.
    // With m = 0 any tuple is refused.
    for (const auto* col : {&d.rel, &d.src, &d.trg}) {
        for (int32_t i = 1; i <= d.n; ++i) {
            const int v = (*col)[i];
            if (v < 1 || v > d.m) {
                vx.fail("***In readdb, name number ", v, " of tuple ", i, " lies outside 1..", d.m);
                return false;
            }
        }
    }
    t0 = vx.clockMs();
    d.names.resize(static_cast<size_t>(d.m));
    std::vector<char> records(static_cast<size_t>(recordsPerBlock) * dumpNameRecord);
    for (int32_t first = 0; first < d.m; first += recordsPerBlock) {
        const int32_t count = std::min<int32_t>(recordsPerBlock, d.m - first);
        if (!readExact(in, records.data(), static_cast<size_t>(count) * dumpNameRecord)) {
            vx.fail("***In readdb, cannot read file '", fileName, "'");
            return false;
        }
        const char* rec = records.data();
        for (int32_t k = 0; k < count; ++k, rec += dumpNameRecord) {
            const void* zero = std::memchr(rec, 0, dumpNameRecord);
            // The search stays inside one record; a record without a zero byte is taken at its
            // full width.
            const size_t len = zero ? static_cast<size_t>(static_cast<const char*>(zero) - rec) : dumpNameRecord;
            d.names[static_cast<size_t>(first + k)].assign(rec, len);
        }
    }
    d.readNamesTime = vx.secondsSince(t0);
    if (!readExact(in, mark, 4) || std::memcmp(mark, headerMark, 4) != 0) {
        vx.fail("***In readdb, wrong header (3): '", markText(mark, 4), "'");
        return false;
    }
    return true;
}

}  // namespace

// All names are checked before the file is opened, so a refusal leaves an existing dump as it was.
// The summary is printed only when the whole write succeeded.
void writedb(Core& vx, const std::string& fileName) {
    vx.out << "Outputting (compressed): " << fileName << '\n';
    // A record holds at most 4095 bytes: refuse rather than write a dump that reads back
    // with a name cut short.
    for (int k = 1; k <= vx.names.nameCount(); ++k) {
        if (vx.names.numName(k).size() > static_cast<size_t>(dumpNameRecord)) {
            vx.fail("***Error: Name number ", k, " is longer than ", dumpNameRecord,
                    " characters; no dump written to '", fileName, "'");
            return;
        }
    }
    auto f = openForWrite(vx, fileName);
    if (!f) return;
    const TupleStore& db = vx.db;
    const int32_t n = db.DBSize, m = vx.names.nameCount();
    const bool ok = writeBuffered(vx, *f, fileName, [&](BufferedWriter& w) {
        w.putBytes(headerMark, 4);
        putInt(w, compressedCode);
        putInt(w, n);
        putInt(w, m);
        const size_t colBytes = static_cast<size_t>(n) * sizeof(int32_t);
        // Column entries start at slot 1, so the unused slot 0 is skipped.
        w.putBytes(db.DBRel.data() + 1, colBytes);
        w.putBytes(db.DBSrc.data() + 1, colBytes);
        w.putBytes(db.DBTrg.data() + 1, colBytes);
        w.putBytes(headerMark, 4);
        writeNames(vx, w);
        w.putBytes(headerMark, 4);
    });
    if (ok)
        vx.out << "Wrote " << n << " tuples and " << m << " names into file " << fileName << '\n';
    else
        reportWriteFailure(vx, fileName);
}

void readdb(Core& vx, const std::string& fileName) {
    vx.out << "Inputting (compressed): " << fileName << '\n';
    auto f = openForRead(vx, fileName);
    if (!f) return;
    Dump d;
    const bool sound = loadDump(vx, *f, fileName, d);
    // Closed whether or not the dump was sound, since this also clears the record of the open
    // file; a later open would otherwise report a double open.
    closeFile(vx, *f, fileName);
    if (!sound) return;

    // The old state is given up from here on and no later step restores it, so a new check of the
    // file belongs in loadDump.
    clearSetVars(vx);
    clearSTRINGVars(vx);
    cleardb(vx);
    // The columns are moved out of d, so only its counts, names and times may be used afterwards.
    adoptColumns(vx, std::move(d.rel), std::move(d.src), std::move(d.trg), d.n);
    const TupleStore& db = vx.db;
    if (vx.opt.timing) vx.out << " Time to read tuples: " << d.readTuplesTime << '\n';
    const long long t0 = vx.clockMs();
    loadNameTable(vx, d.names);
    if (vx.opt.timing) {
        vx.out << " Time to read names: " << d.readNamesTime << '\n';
        vx.out << " Time to hash names: " << vx.secondsSince(t0) << '\n';
    }
    findRelationNames(vx, 0);
    vx.out << "Read " << db.DBSize << " tuples and " << vx.names.nameCount() << " names from file " << fileName
           << '\n';
}
