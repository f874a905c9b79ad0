// Block input (gzip-compressed input decompressed on the way) and buffered output for the
// file formats.
#include "factbase/core.h"
#include "formats/blockio.h"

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

bool BlockReader::inflateMore() {
    Inflater& z = *inflater_;
    z_stream& zs = z.zs;
    zs.next_out = reinterpret_cast<Bytef*>(buf_.get());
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
    const size_t produced = size_ - zs.avail_out;
    e = buf_.get() + produced;
    fetched_ += produced;
    return produced > 0;
}
#else
bool canInflate() { return false; }
struct BlockReader::Inflater {
    explicit Inflater(size_t) {}
};
bool BlockReader::inflateMore() {
    failed_ = true;
    return false;
}
#endif

BlockReader::BlockReader(std::istream& in, size_t blockSize)
    : in_(in), buf_(new char[blockSize]), size_(blockSize) {
    p = e = buf_.get();
}

BlockReader::~BlockReader() = default;

bool BlockReader::refill() {
    p = e = buf_.get();
    if (failed_) return false;
    if (inflater_) return inflateMore();
    if (!in_) return false;
    in_.read(buf_.get(), static_cast<std::streamsize>(size_));
    const auto got = in_.gcount();
    if (in_.bad()) failed_ = true;
    if (got <= 0) return false;
    if (fetched_ == 0 && looksGzipped(buf_.get(), static_cast<size_t>(got))) {
        // The block read so far becomes the first compressed input.
        inflater_ = std::make_unique<Inflater>(size_);
#ifdef VEXA_HAVE_ZLIB
        std::memcpy(inflater_->in.get(), buf_.get(), static_cast<size_t>(got));
        inflater_->zs.next_in = reinterpret_cast<Bytef*>(inflater_->in.get());
        inflater_->zs.avail_in = static_cast<uInt>(got);
        if (inflateInit2(&inflater_->zs, 16 + MAX_WBITS) != Z_OK) {
            failed_ = true;
            return false;
        }
#endif
        return inflateMore();
    }
    e = buf_.get() + got;
    fetched_ += static_cast<size_t>(got);
    return true;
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
