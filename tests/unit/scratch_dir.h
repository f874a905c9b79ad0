// A scratch directory that is the working directory while a test runs, with file helpers.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// SetUp remembers the current directory and moves into an empty one made for the running test;
// TearDown moves back and deletes it, so relative names, here or in the code under test, resolve
// inside it.
class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        old_ = fs::current_path();
        // The process id keeps parallel runs of one test apart.
        dir_ = fs::temp_directory_path() / ("vexa-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                                            std::to_string(::getpid()));
        // Process ids recur, so leftovers of an aborted run are cleared.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    void TearDown() override {
        // Leave before deleting, as the working directory is dir_ itself.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    static void write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    static std::string read(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

private:
    std::filesystem::path old_, dir_;
};
