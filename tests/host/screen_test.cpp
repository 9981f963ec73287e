// BIOS video on the virtual PC: function 09h cells, 02h cursor, 01h shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/host/internal.h"
#include "pc/host/machine.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t NORMAL = 0x07;
constexpr uint8_t BRIGHT_WHITE = 0x0F;
constexpr uint8_t BLINK_GREY = 0x87;

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { pc_host::reset_machine(); }
};

// Every cell but the listed ones is still a blank in attribute 7.
void expect_blank_except(const std::vector<std::pair<int, int>>& written) {
    for (int row = 0; row < pc_host::SCREEN_ROWS; ++row) {
        for (int column = 0; column < pc_host::SCREEN_COLUMNS; ++column) {
            bool listed = false;
            for (const auto& [r, c] : written) {
                listed = listed || (r == row && c == column);
            }
            if (listed) {
                continue;
            }
            const pc_host::cell each = pc_host::screen_cell(row, column);
            ASSERT_EQ(each.character, ' ') << row << "," << column;
            ASSERT_EQ(each.attribute, NORMAL) << row << "," << column;
        }
    }
}

TEST_F(ScreenTest, FreshMachineHasBlankScreenAndUnderlineCursorAtHome) {
    expect_blank_except({});
    EXPECT_EQ(pc_host::cursor_row(), 0);
    EXPECT_EQ(pc_host::cursor_column(), 0);
    EXPECT_EQ(pc_host::cursor_start_line(), 6);
    EXPECT_EQ(pc_host::cursor_end_line(), 7);
    EXPECT_TRUE(pc_host::cursor_visible());
}

struct char_attr_case {
    const char* name;
    uint8_t row;
    uint8_t column;
    bool lands;  // false: the position is off the screen, the write is lost
};

class CharAttrWrite : public ScreenTest, public ::testing::WithParamInterface<char_attr_case> {};

TEST_P(CharAttrWrite, WritesAtTheCursorWithoutMovingIt) {
    const char_attr_case& given = GetParam();
    pc::bios_set_cursor(given.row, given.column);
    pc::bios_write_char_attr('Q', BLINK_GREY);

    // The cursor keeps the position as given, on the screen or not.
    EXPECT_EQ(pc_host::cursor_row(), given.row);
    EXPECT_EQ(pc_host::cursor_column(), given.column);
    if (given.lands) {
        const pc_host::cell written = pc_host::screen_cell(given.row, given.column);
        EXPECT_EQ(written.character, 'Q');
        EXPECT_EQ(written.attribute, BLINK_GREY);
        expect_blank_except({{given.row, given.column}});
    } else {
        expect_blank_except({});
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, CharAttrWrite,
                         ::testing::Values(char_attr_case{"home", 0, 0, true},
                                           char_attr_case{"middle", 12, 40, true},
                                           char_attr_case{"last_cell", 24, 79, true},
                                           char_attr_case{"column_80", 5, 80, false},
                                           char_attr_case{"row_25", 25, 0, false},
                                           char_attr_case{"far_off", 255, 255, false}),
                         [](const ::testing::TestParamInfo<char_attr_case>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(ScreenTest, PositionedTextLeavesCursorOnLastCharacter) {
    // What put_text_at does: one 02h and one 09h per character.
    const std::string text = "Hi";
    for (size_t i = 0; i < text.size(); ++i) {
        pc::bios_set_cursor(5, static_cast<uint8_t>(10 + i));
        pc::bios_write_char_attr(static_cast<uint8_t>(text[i]), BRIGHT_WHITE);
    }
    EXPECT_EQ(pc_host::screen_row(5).substr(10, 2), "Hi");
    EXPECT_EQ(pc_host::screen_cell(5, 11).attribute, BRIGHT_WHITE);
    EXPECT_EQ(pc_host::cursor_row(), 5);
    EXPECT_EQ(pc_host::cursor_column(), 11);
}

TEST_F(ScreenTest, ControlBytesAreStoredAsGlyphs) {
    const uint8_t bytes[] = {0x00, 0x07, 0x09, 0x0A, 0x0D, 0x1B, 0xFF};
    for (uint8_t i = 0; i < sizeof bytes; ++i) {
        pc::bios_set_cursor(3, i);
        pc::bios_write_char_attr(bytes[i], NORMAL);
    }
    for (uint8_t i = 0; i < sizeof bytes; ++i) {
        EXPECT_EQ(pc_host::screen_cell(3, i).character, bytes[i]);
    }
    EXPECT_EQ(pc_host::cursor_row(), 3);  // no byte acted as a control code
    EXPECT_EQ(pc_host::cursor_column(), sizeof bytes - 1);
}

struct shape_case {
    uint8_t start;
    uint8_t end;
    bool visible;
};

class CursorShape : public ScreenTest, public ::testing::WithParamInterface<shape_case> {};

TEST_P(CursorShape, StartLineBitFiveHidesTheCursor) {
    pc::bios_set_cursor_shape(GetParam().start, GetParam().end);
    EXPECT_EQ(pc_host::cursor_start_line(), GetParam().start);
    EXPECT_EQ(pc_host::cursor_end_line(), GetParam().end);
    EXPECT_EQ(pc_host::cursor_visible(), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CursorShape,
                         ::testing::Values(shape_case{6, 7, true}, shape_case{0, 7, true},
                                           shape_case{0x32, 0x32, false},
                                           shape_case{0x20, 0x00, false},
                                           shape_case{0x1F, 0x32, true}));

TEST_F(ScreenTest, ClearScreenBlanksEveryCellAndHomesTheCursor) {
    pc::bios_set_cursor(24, 79);
    pc::bios_write_char_attr('X', BRIGHT_WHITE);
    pc::bios_set_cursor(10, 3);
    pc::bios_write_char_attr('Y', 0x70);
    pc::bios_set_cursor_shape(0x32, 0x32);

    pc_host::detail::clear_screen();

    expect_blank_except({});
    EXPECT_EQ(pc_host::cursor_row(), 0);
    EXPECT_EQ(pc_host::cursor_column(), 0);
    EXPECT_FALSE(pc_host::cursor_visible());  // cls leaves the shape alone
}

TEST_F(ScreenTest, ResetMachineRestoresTheFreshScreen) {
    pc::bios_set_cursor(7, 7);
    pc::bios_write_char_attr('Z', BRIGHT_WHITE);
    pc::bios_set_cursor_shape(0x32, 0x32);
    pc_host::reset_machine();
    expect_blank_except({});
    EXPECT_TRUE(pc_host::cursor_visible());
    EXPECT_EQ(pc_host::cursor_row(), 0);
}

TEST_F(ScreenTest, CellsOutsideTheScreenReadAsBlank) {
    EXPECT_EQ(pc_host::screen_cell(-1, 0).character, ' ');
    EXPECT_EQ(pc_host::screen_cell(25, 0).character, ' ');
    EXPECT_EQ(pc_host::screen_cell(0, 80).attribute, NORMAL);
}

}  // namespace
