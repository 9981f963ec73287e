// Reading screen dumps back.
#include <gtest/gtest.h>

#include "pc/host/machine.h"
#include "pc/host/screenshot/text_screen.h"
#include "pc/pc.h"
#include "tests/screenshot/dump_fixture.h"

namespace {

using pc_host::screenshot::parse_screen_dump;
using pc_host::screenshot::text_screen;
using screenshot_test::dump_fixture;

TEST(TextScreen, ReadsWhatTheVirtualPcDumps) {
    // Raw bytes a cell may hold, a line end and NUL among them.
    pc_host::reset_machine();
    const uint8_t characters[] = {'A', 0x00, 0x0A, 0xC9, 0xFF};
    const uint8_t attributes[] = {0x0F, 0x87, 0x8F, 0x70, 0xAB};
    for (uint8_t i = 0; i < 5; ++i) {
        pc::bios_set_cursor(24, static_cast<uint8_t>(75 + i));
        pc::bios_write_char_attr(characters[i], attributes[i]);
    }
    pc::bios_set_cursor(3, 200);
    text_screen screen;
    std::string error;
    ASSERT_TRUE(parse_screen_dump(pc_host::screen_dump(), &screen, &error)) << error;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(screen.characters[24][75 + i], characters[i]);
        EXPECT_EQ(screen.attributes[24][75 + i], attributes[i]);
    }
    EXPECT_EQ(screen.characters[0][0], ' ');
    EXPECT_EQ(screen.attributes[0][0], 0x07);
    EXPECT_EQ(screen.cursor_row, 3u);
    EXPECT_EQ(screen.cursor_column, 200u);
    EXPECT_TRUE(screen.cursor_shown);

    pc::bios_set_cursor_shape(0x32, 0x32);
    ASSERT_TRUE(parse_screen_dump(pc_host::screen_dump(), &screen, &error)) << error;
    EXPECT_FALSE(screen.cursor_shown);
}

struct bad_dump_case {
    const char* what;
    size_t offset;  // where the fixture's text is changed
    size_t replaced_length;
    std::string replacement;
    const char* message_start;
};

class BadDump : public ::testing::TestWithParam<bad_dump_case> {};

TEST_P(BadDump, IsRefusedNamingTheLine) {
    const bad_dump_case& bad = GetParam();
    std::string dump = dump_fixture().text();
    dump.replace(bad.offset, bad.replaced_length, bad.replacement);
    text_screen screen;
    std::string error;
    EXPECT_FALSE(parse_screen_dump(dump, &screen, &error)) << bad.what;
    EXPECT_EQ(error.rfind(bad.message_start, 0), 0u) << bad.what << ": " << error;
}

constexpr size_t ATTRIBUTES = 25 * 81;
constexpr size_t CURSOR = ATTRIBUTES + 25 * 161;
constexpr size_t REST = std::string::npos;

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDump,
    ::testing::Values(
        bad_dump_case{"a cell line one byte short", 2 * 81 + 80, 1, "x", "line 3:"},
        bad_dump_case{"the dump ends in the cells", 10 * 81 + 5, REST, "", "line 11:"},
        bad_dump_case{"a lower-case hex digit", ATTRIBUTES + 161 + 4, 2, "0f", "line 27:"},
        bad_dump_case{"a digit that is no hex", ATTRIBUTES + 24 * 161, 1, "G", "line 50:"},
        bad_dump_case{"an attribute line too long", ATTRIBUTES + 160, 0, "0", "line 26:"},
        bad_dump_case{"no cursor line", CURSOR, REST, "", "line 51:"},
        bad_dump_case{"a cursor neither shown nor hidden", CURSOR, REST, "cursor 1 2 blink\n",
                      "line 51:"},
        bad_dump_case{"a cursor line without its end", CURSOR, REST, "cursor 1 2 shown",
                      "line 51:"},
        bad_dump_case{"a column past a byte", CURSOR, REST, "cursor 1 256 shown\n", "line 51:"},
        bad_dump_case{"no row", CURSOR, REST, "cursor  2 shown\n", "line 51:"},
        bad_dump_case{"more after the cursor line", CURSOR, REST, "cursor 1 2 shown\nx",
                      "line 51:"}));

}  // namespace
