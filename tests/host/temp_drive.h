// A fresh machine with drive C: (and A:) mapped to new temporary folders,
// standard output collected, for the tests of drives, files and commands.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/host/machine.h"

namespace host_fs_test {

namespace fs = std::filesystem;

class TempDriveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc_host::reset_machine();
        std::string pattern = (fs::temp_directory_path() / "host-fs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        drive_c_ = root_ / "C";
        drive_a_ = root_ / "A";
        outside_ = root_ / "outside";
        fs::create_directories(drive_c_);
        fs::create_directories(drive_a_);
        fs::create_directories(outside_);
        pc_host::map_drive('C', drive_c_);
        pc_host::map_drive('A', drive_a_);
        pc_host::set_current_drive(3);
        pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
    }

    void TearDown() override {
        pc_host::reset_machine();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Writes a host file below the temporary root (folders made as needed).
    static void write_file(const fs::path& file, const std::string& content) {
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << content;
    }

    static std::string read_file(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void make_read_only(const fs::path& file) { ::chmod(file.c_str(), 0444); }

    // The names in a host folder, sorted, one per line.
    static std::string listing(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        std::string text;
        for (const auto& name : names) {
            text += name + "\n";
        }
        return text;
    }

    fs::path root_;
    fs::path drive_c_;
    fs::path drive_a_;
    fs::path outside_;
};

}  // namespace host_fs_test
