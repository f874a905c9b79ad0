// Block input: CR LF reads as LF and a lone CR stays, wherever the block boundaries fall.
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

}  // namespace
