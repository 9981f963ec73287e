// The screen dump that scripted runs compare.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pc/host/machine.h"
#include "pc/pc.h"

namespace {

std::vector<std::string> lines_of(const std::string& dump) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = dump.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(dump.substr(start, end - start));
    }
    EXPECT_EQ(start, dump.size()) << "the dump ends with a line end";
    return lines;
}

class DumpTest : public ::testing::Test {
  protected:
    void SetUp() override { pc_host::reset_machine(); }
};

TEST_F(DumpTest, FreshScreenDumpsBlanksAttributeSevenAndTheCursor) {
    const std::vector<std::string> lines = lines_of(pc_host::screen_dump());
    ASSERT_EQ(lines.size(), 51u);
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(lines[row], std::string(80, ' '));
    }
    std::string sevens;
    for (int column = 0; column < 80; ++column) {
        sevens += "07";
    }
    for (int row = 25; row < 50; ++row) {
        EXPECT_EQ(lines[row], sevens);
    }
    EXPECT_EQ(lines[50], "cursor 0 0 shown");
}

TEST_F(DumpTest, CellsKeepTheirRawBytesAndAttributesInUpperCaseHex) {
    const uint8_t characters[] = {'A', 0x00, 0x0A, 0xC9, 0xFF};
    const uint8_t attributes[] = {0x0F, 0x87, 0x8F, 0x70, 0xAB};
    for (uint8_t i = 0; i < 5; ++i) {
        pc::bios_set_cursor(24, static_cast<uint8_t>(75 + i));
        pc::bios_write_char_attr(characters[i], attributes[i]);
    }
    pc::bios_set_cursor(23, 0);
    pc::bios_set_cursor_shape(0x32, 0x32);

    const std::string dump = pc_host::screen_dump();
    // Row 24 begins at byte 24 * 81; a raw LF cell does not end the line.
    EXPECT_EQ(dump.substr(24 * 81 + 75, 5), std::string("A\0\n\xC9\xFF", 5));
    EXPECT_EQ(dump[25 * 81 - 1], '\n');
    const std::string attribute_row = dump.substr(25 * 81 + 24 * 161, 160);
    EXPECT_EQ(attribute_row.substr(150), "0F878F70AB");
    EXPECT_EQ(dump.substr(25 * 81 + 25 * 161), "cursor 23 0 hidden\n");
}

TEST_F(DumpTest, CursorOffTheScreenIsDumpedAsGiven) {
    pc::bios_set_cursor(30, 200);
    const std::string dump = pc_host::screen_dump();
    EXPECT_EQ(dump.substr(dump.rfind("cursor")), "cursor 30 200 shown\n");
}

}  // namespace
