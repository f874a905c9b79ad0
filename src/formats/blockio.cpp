// Block input (gzip-compressed input decompressed on the way) and buffered output for the
// file formats.
#include "factbase/core.h"
#include "formats/blockio.h"

#include <algorithm>
#include <cstring>

#ifdef VEXA_HAVE_ZLIB
#include <zlib.h>

bool canInflate() { return true; }

// The compressed bytes read from the stream and zlib's state; a file may hold several
// gzip members one after another (as `cat a.gz b.gz` makes), read as one.
struct BlockReader::Inflater {
    explicit Inflater(size_t size) : in(new char[size]), size(size) {}
    ~Inflater() { inflateEnd(&zs); }
    z_stream zs{};
    std::unique_ptr<char[]> in;
    size_t size;
    bool ended = false;  // the last member ended and no bytes follow
};

size_t BlockReader::inflateMore() {
    Inflater& z = *inflater_;
    z_stream& zs = z.zs;
    zs.next_out = reinterpret_cast<Bytef*>(base());
    zs.avail_out = static_cast<uInt>(size_);
    while (zs.avail_out == size_ && !z.ended) {
        if (zs.avail_in == 0) {
            in_.read(z.in.get(), static_cast<std::streamsize>(z.size));
            const auto got = in_.gcount();
            if (in_.bad() || got <= 0) {
                failed_ = true;  // cut off inside a member: a read error, not an end
                break;
            }
            zs.next_in = reinterpret_cast<Bytef*>(z.in.get());
            zs.avail_in = static_cast<uInt>(got);
        }
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            if (zs.avail_in == 0 && (in_.peek(), in_.eof())) {
                z.ended = true;
            } else if (inflateReset(&zs) != Z_OK) {
                failed_ = true;
                break;
            }
        } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
            failed_ = true;  // not gzip data after all, or damaged
            break;
        }
    }
    return size_ - zs.avail_out;
}
#else
bool canInflate() { return false; }
struct BlockReader::Inflater {
    explicit Inflater(size_t) {}
};
size_t BlockReader::inflateMore() {
    failed_ = true;
    return 0;
}
#endif

Looks looksAt(const char* p, size_t n) {
    const size_t head = std::min<size_t>(n, 4096);
    if (std::count(p, p + head, '\0') < 4) return Looks::Text;
    return n >= 4 && std::memcmp(p, "#TA#", 4) == 0 ? Looks::Dump : Looks::Binary;
}

std::string binaryRefusal(const std::string& fileName, Looks what) {
    if (what == Looks::Dump)
        return failureText("***Error: File '", fileName, "' is a dump written by writedb; read it with readdb");
    return failureText("***Error: File '", fileName, "' looks binary (NUL bytes), not text; nothing was read");
}

void refuseBinary(Core& vx, const std::string& fileName, Looks what) {
    vx.fail(binaryRefusal(fileName, what));
}

bool startTextInput(Core& vx, std::ifstream& f, BlockReader& r, const std::string& fileName) {
    r.refill();
    if (r.failed()) {
        closeFile(vx, f, fileName);
        vx.fail("***Error: Could not read file '", fileName, "'");
        return false;
    }
    if (const Looks looks = looksAt(r.p, static_cast<size_t>(r.e - r.p)); looks != Looks::Text) {
        closeFile(vx, f, fileName);
        refuseBinary(vx, fileName, looks);
        return false;
    }
    return true;
}

void reportReadFailure(Core& vx, const std::string& fileName) {
    vx.fail("***Error: Could not read all of file '", fileName, "'; nothing was loaded");
}

bool closeLoad(Core& vx, std::ifstream& f, const BlockReader& r, const std::string& fileName,
               LoadCheckpoint& checkpoint) {
    const bool failed = r.failed();
    closeFile(vx, f, fileName);
    if (!failed) return true;
    checkpoint.restore();
    reportReadFailure(vx, fileName);
    return false;
}

BlockReader::BlockReader(std::istream& in, size_t blockSize, LineEnds ends)
    : in_(in), buf_(new char[blockSize + 1]), size_(blockSize), fold_(ends == LineEnds::Fold) {
    p = e = base();
}

BlockReader::~BlockReader() = default;

bool BlockReader::refill() {
    for (;;) {
        p = e = base();
        const size_t got = fetch();
        if (got == 0) {
            // A carriage return that ended the last block was no line end after all.
            if (!heldCR_) return false;
            heldCR_ = false;
            buf_[0] = '\r';
            p = buf_.get();
            fetched_ += 1;
            return true;
        }
        e = base() + got;
        if (fold_) foldLineEnds();
        fetched_ += static_cast<size_t>(e - p);
        if (p != e) return true;  // else the block was only a held carriage return
    }
}

size_t BlockReader::fetch() {
    if (failed_) return 0;
    if (inflater_) return inflateMore();
    if (!in_) return 0;
    in_.read(base(), static_cast<std::streamsize>(size_));
    const auto got = in_.gcount();
    if (in_.bad()) failed_ = true;
    if (got <= 0) return 0;
    if (fetched_ == 0 && !heldCR_ && looksGzipped(base(), static_cast<size_t>(got))) {
        // The block read so far becomes the first compressed input.
        inflater_ = std::make_unique<Inflater>(size_);
#ifdef VEXA_HAVE_ZLIB
        std::memcpy(inflater_->in.get(), base(), static_cast<size_t>(got));
        inflater_->zs.next_in = reinterpret_cast<Bytef*>(inflater_->in.get());
        inflater_->zs.avail_in = static_cast<uInt>(got);
        if (inflateInit2(&inflater_->zs, 16 + MAX_WBITS) != Z_OK) {
            failed_ = true;
            return 0;
        }
#endif
        return inflateMore();
    }
    return static_cast<size_t>(got);
}

void BlockReader::foldLineEnds() {
    if (heldCR_) {
        heldCR_ = false;
        if (*p != '\n') {
            buf_[0] = '\r';  // the byte before base() is kept free for it
            p = buf_.get();
        }
    }
    char* w = static_cast<char*>(std::memchr(buf_.get() + (p - buf_.get()), '\r', static_cast<size_t>(e - p)));
    if (!w) return;
    // Each CR LF becomes LF; a lone CR stays. A CR at the block's end waits for the next byte.
    const char* r = w;
    while (r < e) {
        if (*r == '\r') {
            if (r + 1 == e) {
                heldCR_ = true;
                ++r;
                continue;
            }
            if (r[1] == '\n') {
                ++r;
                continue;
            }
        }
        *w++ = *r++;
    }
    e = w;
}

BufferedWriter::BufferedWriter(std::ostream& os, size_t capacity) : os_(os), cap_(capacity) {
    buf_.reserve(capacity + 8192);
}

void BufferedWriter::putBytes(const void* data, size_t n) {
    const char* d = static_cast<const char*>(data);
    if (n >= cap_) {
        // Large blocks go straight to the stream.
        flush();
        if (ok_) {
            os_.write(d, static_cast<std::streamsize>(n));
            if (!os_) ok_ = false;
        }
        return;
    }
    buf_.append(d, n);
    if (buf_.size() >= cap_) flush();
}

bool BufferedWriter::flush() {
    if (!buf_.empty()) {
        if (ok_) {
            os_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
            if (!os_) ok_ = false;
        }
        buf_.clear();
    }
    return ok_;
}
