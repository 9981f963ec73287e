// A virtual PC for unhook's tests: a fresh machine with drive C: in a
// temporary folder of its own, a fixed date and a clock that only moves
// when it is read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/host/machine.h"

namespace unhook_test {

// 5 March 1996, and the date stamp it gives.
constexpr pc::dos_date TEST_DATE = {1996, 3, 5};
constexpr char DATE_STAMP[] = "3-05-1996";

constexpr char ESC[] = "\x1b";

// A startup file with nothing for unhook in it.
constexpr char PLAIN_CONFIG[] = "FILES=30\r\nBUFFERS=20\r\n";

class unhook_machine : public ::testing::Test {
  public:
    void SetUp() override { fresh_machine(); }
    void TearDown() override;
    // A fresh machine and an empty drive C:, for each case of a table.
    void fresh_machine();

    // Files on drive C:, by their DOS name ("AUTOEXEC.BAT").
    void write_file(const std::string& name, const std::string& bytes);
    std::string read_file(const std::string& name);
    bool file_exists(const std::string& name);
    void make_read_only(const std::string& name);
    std::filesystem::path host_path(const std::string& name);

    // Runs unhook::main with these keys queued.
    pc_host::run_result run_unhook(const std::string& keys);

    std::filesystem::path drive_c;
};

// The row's characters without trailing blanks.
std::string row_text(int row);
// True when the count cells from (row, column) all have the attribute.
bool cells_have_attribute(int row, int column, size_t count, uint8_t attribute);
// The disabled form the reviews write for a line, with the test date.
std::string disabled_autoexec_line(const std::string& line);
std::string disabled_config_line(const std::string& line);
// The command log as one list, for comparisons.
std::vector<std::string> commands();

}  // namespace unhook_test
