// Standard output of the virtual PC: the BIOS teletype on the screen, or
// redirected output that leaves the screen alone.
#include <gtest/gtest.h>

#include <string>

#include "pc/host/internal.h"
#include "pc/host/machine.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t NORMAL = 0x07;
constexpr uint8_t BRIGHT_WHITE = 0x0F;
constexpr uint8_t REVERSE = 0x70;
constexpr uint8_t BLUE_BACKGROUND = 0x1F;

class ConsoleOutputTest : public ::testing::Test {
  protected:
    void SetUp() override { pc_host::reset_machine(); }
};

void write(const std::string& bytes) {
    pc::write_stdout(bytes.data(), bytes.size());
}

// Paints a whole row in one attribute through 09h, as positioned text does.
void paint_row(uint8_t row, uint8_t attribute, char character) {
    for (uint8_t column = 0; column < pc_host::SCREEN_COLUMNS; ++column) {
        pc::bios_set_cursor(row, column);
        pc::bios_write_char_attr(static_cast<uint8_t>(character), attribute);
    }
}

void expect_row_attribute(int row, uint8_t attribute) {
    for (int column = 0; column < pc_host::SCREEN_COLUMNS; ++column) {
        ASSERT_EQ(pc_host::screen_cell(row, column).attribute, attribute) << row << "," << column;
    }
}

std::string padded(const std::string& text) {
    return text + std::string(pc_host::SCREEN_COLUMNS - text.size(), ' ');
}

struct teletype_case {
    const char* name;
    uint8_t start_row;
    uint8_t start_column;
    std::string bytes;
    int check_row;
    std::string row_text;  // the row's first characters; the rest blank
    uint8_t end_row;
    uint8_t end_column;
};

class Teletype : public ConsoleOutputTest, public ::testing::WithParamInterface<teletype_case> {};

TEST_P(Teletype, MovesTheCursorAndDrawsGlyphsAsTheBiosDoes) {
    const teletype_case& given = GetParam();
    pc::bios_set_cursor(given.start_row, given.start_column);
    write(given.bytes);
    EXPECT_EQ(pc_host::screen_row(given.check_row), padded(given.row_text));
    EXPECT_EQ(pc_host::cursor_row(), given.end_row);
    EXPECT_EQ(pc_host::cursor_column(), given.end_column);
}

const std::string EIGHTY_X(80, 'x');

INSTANTIATE_TEST_SUITE_P(
    Bytes, Teletype,
    ::testing::Values(
        teletype_case{"plain", 0, 0, "AB", 0, "AB", 0, 2},
        teletype_case{"carriage_return", 0, 0, "AB\rC", 0, "CB", 0, 1},
        teletype_case{"line_feed_keeps_column", 0, 0, "A\nB", 1, " B", 1, 2},
        teletype_case{"crlf", 2, 5, "ab\r\ncd", 3, "cd", 3, 2},
        teletype_case{"backspace", 0, 0, "AB\bC", 0, "AC", 0, 2},
        teletype_case{"backspace_stops_at_column_0", 4, 0, "\b\bZ", 4, "Z", 4, 1},
        teletype_case{"bell_changes_nothing", 0, 3, "\a", 0, "", 0, 3},
        // DOS's console expands a tab to blanks up to the next eighth column.
        teletype_case{"tab_to_next_stop", 0, 0, "a\tb", 0, "a       b", 0, 9},
        teletype_case{"tab_one_before_a_stop", 1, 7, "\t", 1, "", 1, 8},
        teletype_case{"tab_on_a_stop_goes_to_the_next", 1, 8, "\tx", 1, std::string(16, ' ') + "x",
                      1, 17},
        teletype_case{"tab_at_column_79_wraps", 2, 79, "\ty", 3, "y", 3, 1},
        // A Ctrl-Z ends what one write shows.
        teletype_case{"ctrl_z_ends_the_write", 0, 0, "ab\x1A\r\ncd", 0, "ab", 0, 2},
        teletype_case{"nul_is_a_glyph", 0, 0, std::string("a\0b", 3), 0, std::string("a\0b", 3), 0,
                      3},
        teletype_case{"fills_to_column_79_without_wrapping", 6, 0, std::string(79, ' ') + "", 6, "",
                      6, 79},
        teletype_case{"wraps_after_column_79", 0, 0, EIGHTY_X + "y", 1, "y", 1, 1},
        teletype_case{"last_column_wraps_cursor", 0, 79, "z", 1, "", 1, 0},
        teletype_case{"cursor_past_right_edge_starts_next_row", 3, 80, "k", 4, "k", 4, 1},
        teletype_case{"cursor_below_screen_lands_on_bottom_row", 30, 0, "m", 24, "m", 24, 1}),
    [](const ::testing::TestParamInfo<teletype_case>& test) {
        return std::string(test.param.name);
    });

TEST_F(ConsoleOutputTest, OutputKeepsTheAttributeTheCellHad) {
    paint_row(4, BRIGHT_WHITE, '.');
    pc::bios_set_cursor(4, 0);
    write("ok");
    EXPECT_EQ(pc_host::screen_cell(4, 0).character, 'o');
    EXPECT_EQ(pc_host::screen_cell(4, 0).attribute, BRIGHT_WHITE);
    EXPECT_EQ(pc_host::screen_cell(4, 1).attribute, BRIGHT_WHITE);
    EXPECT_EQ(pc_host::screen_cell(4, 2).character, '.');
}

TEST_F(ConsoleOutputTest, LineFeedOnBottomRowScrollsEverythingUp) {
    paint_row(0, REVERSE, 't');  // the top row scrolls away
    paint_row(1, BRIGHT_WHITE, 's');
    paint_row(24, BRIGHT_WHITE, 'b');
    pc::bios_set_cursor(24, 0);
    write("end\r\n");

    EXPECT_EQ(pc_host::screen_row(0), std::string(80, 's'));
    EXPECT_EQ(pc_host::screen_cell(0, 0).attribute, BRIGHT_WHITE);
    EXPECT_EQ(pc_host::screen_row(23), "end" + std::string(77, 'b'));
    EXPECT_EQ(pc_host::screen_cell(23, 0).attribute, BRIGHT_WHITE);
    EXPECT_EQ(pc_host::screen_row(24), padded(""));
    // The new row takes the attribute of the cell under the cursor.
    expect_row_attribute(24, BRIGHT_WHITE);
    EXPECT_EQ(pc_host::cursor_row(), 24);
    EXPECT_EQ(pc_host::cursor_column(), 0);
}

TEST_F(ConsoleOutputTest, ScrolledInRowTakesTheAttributeUnderTheCursor) {
    // A line feed keeps the column: the cell there gives the attribute.
    pc::bios_set_cursor(24, 5);
    pc::bios_write_char_attr('*', BLUE_BACKGROUND);
    write("\n");
    expect_row_attribute(24, BLUE_BACKGROUND);
    EXPECT_EQ(pc_host::screen_row(23), padded("     *"));

    // A wrap from column 79 first returns to column 0, so its cell counts.
    paint_row(24, NORMAL, ' ');
    pc::bios_set_cursor(24, 0);
    pc::bios_write_char_attr(' ', REVERSE);
    pc::bios_set_cursor(24, 79);
    write("w");
    expect_row_attribute(24, REVERSE);
    EXPECT_EQ(pc_host::screen_cell(23, 79).character, 'w');
}

TEST_F(ConsoleOutputTest, WrapOnBottomRightCellScrolls) {
    pc::bios_set_cursor(24, 78);
    write("PQR");
    EXPECT_EQ(pc_host::screen_row(23).substr(78), "PQ");
    EXPECT_EQ(pc_host::screen_row(24), padded("R"));
    EXPECT_EQ(pc_host::cursor_row(), 24);
    EXPECT_EQ(pc_host::cursor_column(), 1);
}

TEST_F(ConsoleOutputTest, ManyLinesScrollOneRowEach) {
    for (int line = 0; line < 30; ++line) {
        write("line " + std::to_string(line) + "\r\n");
    }
    // 30 lines and the blank row after the last: lines 6 to 29 remain.
    EXPECT_EQ(pc_host::screen_row(0), padded("line 6"));
    EXPECT_EQ(pc_host::screen_row(23), padded("line 29"));
    EXPECT_EQ(pc_host::screen_row(24), padded(""));
}

TEST_F(ConsoleOutputTest, DirectOutputGoesTheSameWayAsStandardOutput) {
    pc::bios_set_cursor(2, 2);
    pc::dos_direct_output('Y');
    pc::dos_direct_output('\r');
    pc::dos_direct_output('N');
    EXPECT_EQ(pc_host::screen_row(2), padded("N Y"));
    EXPECT_EQ(pc_host::cursor_column(), 1);
}

TEST_F(ConsoleOutputTest, DirectOutputShowsTabAndCtrlZAsGlyphs) {
    pc::bios_set_cursor(2, 2);
    pc::dos_direct_output('\t');
    pc::dos_direct_output(0x1A);
    EXPECT_EQ(pc_host::screen_row(2), padded("  \t\x1A"));
    EXPECT_EQ(pc_host::cursor_column(), 4);
}

TEST_F(ConsoleOutputTest, WriteAfterACtrlZShowsAgain) {
    write(
        "a\x1A"
        "b");
    write("c");
    EXPECT_EQ(pc_host::screen_row(0), padded("ac"));
}

TEST_F(ConsoleOutputTest, RedirectedOutputIsCollectedAndLeavesTheScreenAlone) {
    pc::bios_set_cursor(3, 4);
    pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
    const std::string bytes("Copy\r\n\a\0\xFF\t\x1A end", 15);
    write(bytes);
    pc::dos_direct_output('!');

    EXPECT_EQ(pc_host::redirected_output(), bytes + "!");
    EXPECT_FALSE(pc_host::detail::stdout_is_screen());
    for (int row = 0; row < pc_host::SCREEN_ROWS; ++row) {
        ASSERT_EQ(pc_host::screen_row(row), padded("")) << row;
    }
    EXPECT_EQ(pc_host::cursor_row(), 3);
    EXPECT_EQ(pc_host::cursor_column(), 4);
}

TEST_F(ConsoleOutputTest, BiosStillDrawsWhileOutputIsRedirected) {
    pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
    pc::bios_set_cursor(1, 1);
    pc::bios_write_char_attr('#', BRIGHT_WHITE);
    pc::bios_set_cursor_shape(0x32, 0x32);
    EXPECT_EQ(pc_host::screen_cell(1, 1).character, '#');
    EXPECT_FALSE(pc_host::cursor_visible());
}

TEST_F(ConsoleOutputTest, SwitchingBackToTheScreenKeepsWhatWasCollected) {
    pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
    write("file");
    pc_host::set_stdout_mode(pc_host::stdout_mode::screen);
    write("screen");
    EXPECT_EQ(pc_host::redirected_output(), "file");
    EXPECT_EQ(pc_host::screen_row(0), padded("screen"));
    EXPECT_TRUE(pc_host::detail::stdout_is_screen());
}

TEST_F(ConsoleOutputTest, ResetMachinePutsOutputBackOnTheScreenWithNothingCollected) {
    pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
    write("old");
    pc_host::reset_machine();
    EXPECT_TRUE(pc_host::detail::stdout_is_screen());
    EXPECT_EQ(pc_host::redirected_output(), "");
}

}  // namespace
