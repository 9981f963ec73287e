// Test fixtures: a fresh virtual PC for every test, and a C: drive in a
// temporary folder of its own for the tests that touch files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pc/host/machine.h"

namespace console_test {

class machine_test : public ::testing::Test {
  protected:
    void SetUp() override { pc_host::reset_machine(); }
};

class drive_test : public machine_test {
  protected:
    void SetUp() override {
        machine_test::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "console_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        pc_host::map_drive('C', folder_);
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(folder_, ignored);
    }

    // Writes a file of C: with exactly these bytes.
    void write_host_file(const std::string& name, const std::string& bytes) {
        std::ofstream out(folder_ / name, std::ios::binary);
        out << bytes;
    }

    std::string read_host_file(const std::string& name) {
        std::ifstream in(folder_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool host_file_exists(const std::string& name) {
        return std::filesystem::exists(folder_ / name);
    }

    void make_read_only(const std::string& name) {
        using std::filesystem::perms;
        std::filesystem::permissions(folder_ / name,
                                     perms::owner_write | perms::group_write | perms::others_write,
                                     std::filesystem::perm_options::remove);
    }

    std::filesystem::path folder_;
};

}  // namespace console_test
