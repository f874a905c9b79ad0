// Block input and buffered output for the file formats.
#include "factbase/core.h"
#include "formats/blockio.h"

BlockReader::BlockReader(std::istream& in, size_t blockSize)
    : in_(in), buf_(new char[blockSize]), size_(blockSize) {
    p = e = buf_.get();
}

bool BlockReader::refill() {
    p = e = buf_.get();
    if (failed_ || !in_) return false;
    in_.read(buf_.get(), static_cast<std::streamsize>(size_));
    const auto got = in_.gcount();
    if (in_.bad()) failed_ = true;
    if (got <= 0) return false;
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
