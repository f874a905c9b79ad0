// Compressed input: a gzip file larger than the reader's blocks gives the same fact base as
// the plain file, and a file cut off inside its compressed data is a failed read that loads nothing.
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
    add("keep", "a", "b");
    const auto before = tuples(vx);
    const int names = vx.names.nameCount();
    for (bool replacing : {true, false}) {
        getdb(vx, path("cut.gz"), replacing);
        const std::string said = takeOutput();
        const std::string last = "***Error: Could not read all of file '" + path("cut.gz") + "'; nothing was loaded\n";
        ASSERT_GE(said.size(), last.size());
        EXPECT_EQ(said.substr(said.size() - last.size()), last);
        EXPECT_EQ(said.find("Read "), std::string::npos);
        EXPECT_EQ(tuples(vx), before);
        EXPECT_EQ(vx.names.nameCount(), names);
    }
}

}  // namespace
#endif  // VEXA_HAVE_ZLIB
