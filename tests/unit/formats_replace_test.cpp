// Writers replace their target whole or not at all (an append that fails is cut back): a failed
// write keeps the old file, and a replaced file keeps its permissions and the link to it.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "formats_fixture.h"

namespace {

class ReplaceTest : public FormatsTest {
protected:
    void SetUp() override {
        FormatsTest::SetUp();
        // Enough tuples that every writer's output is well past the size limit below.
        for (int i = 0; i < 3000; ++i) add("calls", "caller" + std::to_string(i), "callee" + std::to_string(i));
        registerRelation(vx, vx.names.nameNum("calls"));
        run("S := dom calls");
        takeOutput();
    }
    // Files of the scratch directory, apart from the target.
    std::vector<std::string> others(const std::string& target) const {
        std::vector<std::string> r;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename() != target) r.push_back(e.path().filename().string());
        return r;
    }
};

// Each writer; @ stands for the file name word.
const char* const writers[] = {
    "putdb @", "writedb @", "putset S @", "putta @", "putgraxfacts @", "relToFile calls @",
    "appendRelToFile calls @",
    "putdb @ calls", "putcsv @ calls", "putgraphml @", "putgraphml @ calls",
};

std::string withFile(std::string line, const std::string& word) {
    line.replace(line.find('@'), 1, word);
    return line;
}

TEST_F(ReplaceTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string old = "the good old contents\n";
    for (const char* writer : writers) {
        writeFile("out", old);
        const std::string line = withFile(writer, "'" + path("out") + "'");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Writes past 4 KiB fail (EFBIG) instead of raising SIGXFSZ.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit rl {4096, 4096};
            setrlimit(RLIMIT_FSIZE, &rl);
            run(line);
            const std::string o = takeOutput();
            _exit(o.find("***Error: Could not write file") != std::string::npos &&
                          o.find("Wrote") == std::string::npos
                      ? 0
                      : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << line << ": no write error reported";
        EXPECT_EQ(readFile("out"), old) << line;
        EXPECT_TRUE(others("out").empty()) << line << ": " << others("out").front();
    }
}

TEST_F(ReplaceTest, AReplacedFileKeepsItsPermissionsAndItsLink) {
    for (const char* writer : writers) {
        writeFile("real", "old\n");
        std::filesystem::remove(path("link"));
        std::filesystem::create_symlink(path("real"), path("link"));
        chmod(path("real").c_str(), 0640);
        run(withFile(writer, "'" + path("link") + "'"));
        takeOutput();
        struct stat st {};
        ASSERT_EQ(stat(path("real").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << writer;
        EXPECT_TRUE(std::filesystem::is_symlink(path("link"))) << writer;
        EXPECT_NE(readFile("real"), "old\n") << writer;
        EXPECT_EQ(others("real"), std::vector<std::string>{"link"}) << writer;
    }
}

TEST_F(ReplaceTest, AReadOnlyFileIsRefusedAsBefore) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
    writeFile("out", "old\n");
    chmod(path("out").c_str(), 0444);
    run("putdb '" + path("out") + "'");
    EXPECT_EQ(takeOutput(), "*** Open 'put' fails for '" + path("out") + "'\n");
    EXPECT_EQ(readFile("out"), "old\n");
}

}  // namespace
