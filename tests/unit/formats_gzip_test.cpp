// Compressed input: a gzip file larger than the reader's blocks gives the same fact base as
// the plain file, and a file cut off inside its compressed data reads as a failed read.
#ifdef VEXA_HAVE_ZLIB
#include <zlib.h>

#include "formats/rsf.h"
#include "formats_fixture.h"

namespace {

void writeGzip(const std::string& file, const std::string& bytes) {
    gzFile g = gzopen(file.c_str(), "wb");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(gzwrite(g, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    ASSERT_EQ(gzclose(g), Z_OK);
}

TEST_F(FormatsTest, GzipReadsAsThePlainFileAcrossManyBlocks) {
    std::string text;
    for (int i = 0; i < 60000; ++i)  // ~1.5 MB: several 256 KiB blocks either way
        text += "calls f" + std::to_string(i) + " \"g " + std::to_string(i * 7 % 1000) + "\"\n";
    writeFile("plain.rsf", text);
    writeGzip(path("packed.rsf.gz"), text);
    getdb(vx, path("plain.rsf"), true);
    const auto plain = tuples(vx);
    getdb(vx, path("packed.rsf.gz"), true);
    EXPECT_EQ(tuples(vx), plain);
    EXPECT_EQ(vx.db.DBSize, 60000);
}

TEST_F(FormatsTest, GzipCutOffIsAReadError) {
    std::string text;
    for (int i = 0; i < 60000; ++i) text += "calls f" + std::to_string(i) + " g\n";
    writeGzip(path("whole.gz"), text);
    const std::string packed = readFile("whole.gz");
    writeFile("cut.gz", packed.substr(0, packed.size() / 2));
    getdb(vx, path("cut.gz"), true);
    EXPECT_NE(takeOutput().find("Could not read all of file"), std::string::npos);
    EXPECT_LT(vx.db.DBSize, 60000);
}

}  // namespace
#endif  // VEXA_HAVE_ZLIB
