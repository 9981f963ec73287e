// A fresh virtual PC with a C: drive in a temporary folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pc/host/machine.h"

namespace startup_test {

class startup_drive : public ::testing::Test {
  protected:
    void SetUp() override {
        pc_host::reset_machine();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "startup_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        pc_host::map_drive('C', folder_);
    }

    void TearDown() override {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(folder_, ignored);
    }

    void write_host_file(const std::string& name, const std::string& bytes) {
        std::ofstream out(folder_ / name, std::ios::binary);
        out << bytes;
    }

    std::string read_host_file(const std::string& name) {
        std::ifstream in(folder_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void make_read_only(const std::string& name) {
        using std::filesystem::perms;
        std::filesystem::permissions(folder_ / name,
                                     perms::owner_write | perms::group_write | perms::others_write,
                                     std::filesystem::perm_options::remove);
    }

    std::filesystem::path folder_;
};

}  // namespace startup_test
