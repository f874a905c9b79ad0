// Shared set-up for the file-format tests: a fresh interpreter and a scratch directory.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "interpreter/session.h"
#include "session.h"

class FormatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("vexa-formats-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    void writeFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string readFile(const std::string& name) const {
        std::ifstream f(path(name), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Output since the last call.
    std::string takeOutput() {
        std::string s = out.str();
        out.str("");
        return s;
    }
    // Runs one command line as the command loop would (output stays for takeOutput).
    void run(const std::string& line) { runCommandLine(vx, line); }
    // The store as "rel src trg" texts, in store order.
    static std::vector<std::vector<std::string>> tuples(const Session& v) {
        std::vector<std::vector<std::string>> r;
        for (int i = 1; i <= v.db.DBSize; ++i)
            r.push_back({v.names.numNameStr(v.db.DBRel[i]), v.names.numNameStr(v.db.DBSrc[i]),
                         v.names.numNameStr(v.db.DBTrg[i])});
        return r;
    }
    int add(const std::string& rel, const std::string& src, const std::string& trg) {
        const int r = vx.names.nameNum(rel), s = vx.names.nameNum(src), t = vx.names.nameNum(trg);
        insertDB(vx, s, r, t);
        registerRelation(vx, r);  // as a load would
        return vx.db.DBSize;
    }

    std::filesystem::path dir;
    std::ostringstream out;
    std::istringstream in;
    Session vx{out, in};
};
