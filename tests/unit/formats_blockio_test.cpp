// Block input: CR LF reads as LF and a lone CR stays, wherever the block boundaries fall; a
// stream that fails half-way is a failed read, not an early end; binary starts are told apart.
#include <gtest/gtest.h>

#include <sstream>

#include "formats/blockio.h"

namespace {

std::string readAll(const std::string& bytes, size_t blockSize) {
    std::istringstream in(bytes);
    BlockReader r(in, blockSize);
    std::string got;
    while (r.more()) {
        got.append(r.p, static_cast<size_t>(r.e - r.p));
        r.p = r.e;
    }
    return got;
}

TEST(BlockReaderTest, CarriageReturnLineFeedReadsAsLineFeed) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb\r\r\n", "a\rb\r\n"},       // lone CRs stay, the last before LF goes
        {"\r\n\r\n\r", "\n\n\r"},         // a CR at the very end stays
        {"\r", "\r"},
        {"\r\r\r", "\r\r\r"},
        {"x\n\ry\r\n\rz", "x\n\ry\n\rz"},
        {"", ""},
    };
    for (const auto& c : cases)
        for (size_t block : {1, 2, 3, 5, 64})
            EXPECT_EQ(readAll(c.in, block), c.out) << "block size " << block << ", input " << c.in.size() << " bytes";
}

// Hands out `good` bytes, then fails as a disk with a bad sector does.
class FailingBuf : public std::streambuf {
public:
    explicit FailingBuf(std::string good) : good_(std::move(good)) {
        setg(good_.data(), good_.data(), good_.data() + good_.size());
    }

protected:
    int_type underflow() override { throw std::ios_base::failure("input/output error"); }

private:
    std::string good_;
};

TEST(BlockReaderTest, AFailingStreamIsAFailedRead) {
    FailingBuf buf(std::string(100000, 'a'));
    std::istream in(&buf);
    BlockReader r(in, 4096);
    size_t got = 0;
    while (r.more()) {
        got += static_cast<size_t>(r.e - r.p);
        r.p = r.e;
    }
    EXPECT_TRUE(r.failed());
    EXPECT_LE(got, 100000u);
}

TEST(BlockReaderTest, BinaryStartsAreToldApart) {
    const struct {
        std::string bytes;
        Looks want;
    } cases[] = {
        {"calls main init\n", Looks::Text},
        {std::string("calls a\0b c\n", 13), Looks::Text},  // a stray NUL is a fault of one name
        {std::string("\x7f" "ELF\2\1\1\0\0\0\0\0\0\0\0\0", 16), Looks::Binary},
        {std::string("m\0a\0i\0n\0\n\0", 10), Looks::Binary},  // UTF-16
        {std::string("#TA#\0\0\0\1\0\0\0\0", 12), Looks::Dump},
        {"#TA# is a fine relation name\n", Looks::Text},
    };
    for (const auto& c : cases) EXPECT_EQ(looksAt(c.bytes.data(), c.bytes.size()), c.want) << c.bytes.size();
}

}  // namespace
