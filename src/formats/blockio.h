// Block input and buffered output for the file formats: files are read in large blocks and
// written through one big buffer, never a character at a time through a stream.
#pragma once
#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "factbase/loadcheckpoint.h"
#include "factbase/progress.h"
#include "formats/fileaccess.h"

// Whether a block starts like a gzip file (its two magic bytes).
inline bool looksGzipped(const char* p, size_t n) {
    return n >= 2 && static_cast<unsigned char>(p[0]) == 0x1f && static_cast<unsigned char>(p[1]) == 0x8b;
}
// Whether this build reads gzip-compressed input (zlib was found).
bool canInflate();

// What the first bytes of an input look like: text, or plainly binary (NUL bytes at several
// places, where a text file holds at most a stray one), or a dump written by writedb.
enum class Looks { Text, Binary, Dump };
Looks looksAt(const char* p, size_t n);
// Refuses a binary input of a text reader with one line naming the file and what it is.
void refuseBinary(Core& vx, const std::string& fileName, Looks what);
// That line's text, without its line end, for a reader that prints it through Core::fail later.
std::string binaryRefusal(const std::string& fileName, Looks what);
// The one line of a load whose file could not be read to its end; nothing was loaded.
void reportReadFailure(Core& vx, const std::string& fileName);
class BlockReader;
// Closes a load's input; when the reader failed before the end, puts back what the checkpoint
// kept, says so in that one line, and returns false. The caller then keeps the checkpoint.
bool closeLoad(Core& vx, std::ifstream& f, const BlockReader& r, const std::string& fileName,
               LoadCheckpoint& checkpoint);

// Reads a text stream block by block. The bytes of the current block are p..e; when p
// reaches e, refill() fetches the next block. A stream that starts with the gzip magic is
// decompressed on the way (where zlib is built in; elsewhere it reads as a failed stream).
// Every CR LF reads as LF, so a file saved on Windows gives the same names; a lone CR stays.
// A reader whose format gives CR LF a meaning of its own (a line break inside a quoted CSV
// field is data) asks for the bytes as they are.
enum class LineEnds { Fold, Keep };
class BlockReader {
public:
    explicit BlockReader(std::istream& in, size_t blockSize = size_t(256) << 10, LineEnds ends = LineEnds::Fold);
    ~BlockReader();
    // Fetches the next block; false at the end of the input or on a read error.
    bool refill();
    // At least one byte available (refilling when needed).
    bool more() { return p != e || refill(); }
    // The underlying stream failed (not merely ended), e.g. reading a directory.
    bool failed() const { return failed_; }
    // Bytes consumed so far (after decompression).
    size_t consumed() const { return fetched_ - static_cast<size_t>(e - p); }

    const char* p = nullptr;
    const char* e = nullptr;

private:
    char* base() { return buf_.get() + 1; }
    // Bytes read into base() (decompressed); 0 at the end or on an error.
    size_t fetch();
    size_t inflateMore();
    void foldLineEnds();
    struct Inflater;
    std::istream& in_;
    std::unique_ptr<char[]> buf_;  // one byte before the block for a held-back CR
    size_t size_;
    size_t fetched_ = 0;
    bool failed_ = false;
    bool fold_;
    bool heldCR_ = false;
    std::unique_ptr<Inflater> inflater_;  // set once the stream showed the gzip magic
};

// Collects output in one buffer and hands it to the stream in large writes. After the
// first failed write, further output is dropped and ok() stays false.
class BufferedWriter {
public:
    explicit BufferedWriter(std::ostream& os, size_t capacity = size_t(1) << 20);
    ~BufferedWriter() { flush(); }
    BufferedWriter(const BufferedWriter&) = delete;
    BufferedWriter& operator=(const BufferedWriter&) = delete;

    void put(std::string_view s) {
        buf_.append(s);
        if (buf_.size() >= cap_) flush();
    }
    void put(char c) {
        buf_.push_back(c);
        if (buf_.size() >= cap_) flush();
    }
    // Writes s left-justified in a field of the given width (longer text is not cut).
    void putPadded(std::string_view s, size_t width) {
        appendPadded(buf_, s, width);
        if (buf_.size() >= cap_) flush();
    }
    void putBytes(const void* data, size_t n);
    // For writers that append to the buffer themselves; they call flushIfFull after each piece.
    std::string& buffer() { return buf_; }
    void flushIfFull() {
        if (buf_.size() >= cap_) flush();
    }
    bool flush();
    bool ok() const { return ok_; }

private:
    std::ostream& os_;
    std::string buf_;
    size_t cap_;
    bool ok_ = true;
};

// Writes an open output file through one BufferedWriter, which fill(writer) fills, and
// closes it; true when every write and the close succeeded.
template <class Fill>
bool writeBuffered(Core& vx, std::ofstream& f, const std::string& fileName, Fill&& fill) {
    bool ok;
    {
        BufferedWriter w(f);
        fill(w);
        ok = w.flush();
    }
    return closeFile(vx, f, fileName) && ok;
}

// The first block of a text load: false, after closing the file and one error line, when the
// file cannot be read at all (a directory, say) or is binary; the session stays as it was.
bool startTextInput(Core& vx, std::ifstream& f, BlockReader& r, const std::string& fileName);
