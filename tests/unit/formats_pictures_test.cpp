// Pictures: DOT IDs, deep containment, the page's facts, and Graphviz itself reading every
// golden DOT file and the page's layout, and rendering putdot's files by their extension.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/dot.h"
#include "formats/graphviz.h"
#include "formats/html.h"
#include "formats/picture.h"
#include "formats_fixture.h"

namespace {

std::string readAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The ways this machine can render: the library when built in, the program when on the PATH.
std::vector<GraphvizVia> renderers() {
    // Tests run once for each entry, so a machine with both ways checks both, and an empty list
    // means there is nothing to render with.
    std::vector<GraphvizVia> v;
    if (graphvizLibraryBuiltIn()) v.push_back(GraphvizVia::Library);
    if (graphvizProgramFound()) v.push_back(GraphvizVia::Program);
    return v;
}
const char* nameOf(GraphvizVia via) { return via == GraphvizVia::Library ? "library" : "dot program"; }
// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper and the test would go on.
#define SKIP_WITHOUT_GRAPHVIZ()                                                                               \
    if (renderers().empty())                                                                                  \
    GTEST_SKIP() << "SKIPPED: neither the Graphviz library nor the dot program is here "                      \
                    "(apt-get install libgraphviz-dev graphviz)"

}  // namespace

// Only a letter or underscore followed by letters, digits or underscores may stay bare, and then
// only if it is no keyword: "nodes" passes, "node" does not. Bytes that are not valid UTF-8 are
// spelled out as text, as both bytes of the cut-off sequence show.
TEST(DotIdTest, QuotesWhatDotWouldReadOtherwise) {
    const struct {
        std::string name, id;
    } cases[] = {
        {"main", "main"},
        {"_x9", "_x9"},
        {"nodes", "nodes"},
        {"node", "\"node\""},      // keywords, in any case
        {"Strict", "\"Strict\""},
        {"SUBGRAPH", "\"SUBGRAPH\""},
        {"9lives", "\"9lives\""},  // a numeral would end the ID
        {"a.b", "\"a.b\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"ends\\", "\"ends\\\\\""},  // a lone backslash would escape the closing quote
        {"two\nlines", "\"two\\nlines\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},  // UTF-8 passes
        {"caf\xe9", "\"caf\\xe9\""},         // Latin-1 differs from the UTF-8 name
        {"cut\xe2\x82", "\"cut\\xe2\\x82\""},
    };
    for (const auto& c : cases) EXPECT_EQ(dotId(c.name), c.id) << c.name;
}

TEST_F(FormatsTest, DeepContainmentIsNestedToTheBottom) {
    // Walks over the tree must not recurse: containment trees of real systems can be deep.
    constexpr int depth = 20000;
    // Builds one chain from d0 down to d19999, so each entity but the last contains exactly one
    // other.
    for (int i = 1; i < depth; ++i) add("contain", "d" + std::to_string(i - 1), "d" + std::to_string(i));
    add("calls", "d" + std::to_string(depth - 1), "d0");
    const Picture p = buildPicture(vx, {vx.names.nameNum("calls")}, vx.names.nameNum("contain"));
    ASSERT_EQ(p.entities.size(), size_t(depth));
    // Parents come before their children, so the deepest entity is last; depth counts from 0 at
    // the root.
    EXPECT_EQ(p.entities.back().depth, depth - 1);
    const std::string dot = dotText(vx, p, DotOptions{});
    size_t clusters = 0;
    // Stepping one past each match keeps find from returning the same place for ever.
    for (size_t at = 0; (at = dot.find("subgraph cluster_", at)) != std::string::npos; ++at) ++clusters;
    EXPECT_EQ(clusters, size_t(depth - 1) + 1);  // every container, and the legend
}

TEST_F(FormatsTest, PageFactsCannotEndTheirScriptElement) {
    add("calls", "</script><b>", "x\x01\xe9");
    // Names are numbered from 1, so 0 can stand for having no containment relation.
    const Picture p = buildPicture(vx, {vx.names.nameNum("calls")}, 0);
    const std::string data = pageData(vx, p, false, "a note & </script>");
    // Covers the note as well as the names: a browser ends a script element at its closing tag
    // even inside a string literal, so no "<" may remain anywhere.
    EXPECT_EQ(data.find('<'), std::string::npos);
    EXPECT_NE(data.find("\"\\u003c/script\\u003e\\u003cb\\u003e\""), std::string::npos);
    EXPECT_NE(data.find("\"x\\u0001\xc3\xa9\""), std::string::npos);  // control escaped, Latin-1 as UTF-8
    // Edges refer to entities by position, counted from 0.
    EXPECT_NE(data.find("\"edges\":[[0,1]]"), std::string::npos);
}

TEST(GraphvizTest, ReadsEveryGoldenDotFileWithoutAWord) {
    SKIP_WITHOUT_GRAPHVIZ();
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    // Takes only files lying directly in a directory named expected.files; others below the cases
    // are passed over.
    for (const auto& e : fs::recursive_directory_iterator(fs::path(VEXA_SOURCE_DIR) / "tests" / "cases")) {
        const auto ext = e.path().extension();
        if (e.path().parent_path().filename() == "expected.files" && (ext == ".dot" || ext == ".gv"))
            files.push_back(e.path());
    }
    // Without this, a wrong source directory would leave the loops empty and the test would pass
    // unnoticed.
    ASSERT_FALSE(files.empty());
    for (const GraphvizVia via : renderers())
        for (const auto& f : files) {
            const Rendering r = renderDot(readAll(f), "svg", via);
            EXPECT_TRUE(r.ok) << f << " through the " << nameOf(via) << ": " << r.messages;
            // Graphviz can warn and still render, so success alone is not enough.
            EXPECT_EQ(r.messages, "") << f << " through the " << nameOf(via);
            EXPECT_NE(r.bytes.find("<svg"), std::string::npos) << f;
        }
}

TEST_F(FormatsTest, ThePageLayoutKeepsTheIdsItsScriptLooksFor) {
    SKIP_WITHOUT_GRAPHVIZ();
    // These names need quoting or escaping in DOT or SVG, and "node" is a keyword. The ids are
    // built from positions, so they must come out the same whatever the names hold.
    add("contain", "sys", "a \"quoted\" <name>");
    add("calls", "a \"quoted\" <name>", "b\\");
    add("calls", "b\\", "node");
    const Picture p = buildPicture(vx, {vx.names.nameNum("calls")}, vx.names.nameNum("contain"));
    DotOptions options;
    options.elementIds = true;
    options.legend = false;
    for (const GraphvizVia via : renderers()) {
        const Rendering r = renderDot(dotText(vx, p, options), "svg", via);
        ASSERT_TRUE(r.ok) << r.messages;
        // Containers and plain nodes share one numbering: sys is entity 0 and gives c0, the other
        // three give n1 to n3. The two calls edges belong to the only relation, number 0, hence
        // e0_0 and e0_1.
        for (const char* id : {"id=\"c0\"", "id=\"n1\"", "id=\"n2\"", "id=\"n3\"", "id=\"e0_0\"", "id=\"e0_1\""})
            EXPECT_NE(r.bytes.find(id), std::string::npos) << id << " through the " << nameOf(via);
    }
}

TEST_F(FormatsTest, PutdotRendersByTheFileExtension) {
    SKIP_WITHOUT_GRAPHVIZ();
    add("calls", "main", "draw");
    // Each file is known by its first bytes. The upper-case PNG shows that the case of the
    // extension does not matter, and .gv gives the DOT text itself.
    const struct {
        const char* file;
        std::string magic;
    } cases[] = {{"x.svg", "<?xml"}, {"x.PNG", "\x89PNG"}, {"x.pdf", "%PDF"}, {"x.gv", "digraph vexa {"}};
    for (const auto& c : cases) {
        run("putdot \"" + path(c.file) + "\" calls");
        // The report is the same for every format and must be the only output, so renderer
        // messages would fail here.
        EXPECT_EQ(takeOutput(), "Wrote 2 nodes and 1 edge of 1 relation into file " + path(c.file) + "\n");
        EXPECT_EQ(readFile(c.file).substr(0, c.magic.size()), c.magic) << c.file;
    }
}
