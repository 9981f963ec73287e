// Positioned text, row clearing, cursor shape and the bell on the virtual PC.
#include "console/screen.h"

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "machine_fixture.h"

namespace console_test {
namespace {

using pc_host::screen_cell;

class ScreenTest : public machine_test {
  protected:
    // Every cell of the screen holds 'X' in attribute 7, so that a cleared
    // or untouched cell shows.
    void fill_screen() {
        const std::string row(pc_host::SCREEN_COLUMNS, 'X');
        for (uint8_t r = 0; r <= console::SCREEN_LAST_ROW; ++r) {
            console::put_text_at(r, 0, row.c_str(), console::ATTR_GREY);
        }
    }
};

struct placed_cell {
    int column;
    uint8_t character;
};

struct put_text_case {
    const char* name;
    uint8_t row;
    uint8_t column;
    std::string text;
    uint8_t attribute;
    std::vector<placed_cell> cells;
    uint8_t cursor_column;
};

TEST_F(ScreenTest, PutTextAtPlacesEachByteAndLeavesTheCursorOnTheLast) {
    const put_text_case cases[] = {
        {"two characters", 5, 10, "AB", console::ATTR_BRIGHT_WHITE, {{10, 'A'}, {11, 'B'}}, 11},
        {"tab and newline are glyphs",
         7,
         0,
         "a\tb\nc",
         console::ATTR_BLINK_GREY,
         {{0, 'a'}, {1, '\t'}, {2, 'b'}, {3, '\n'}, {4, 'c'}},
         4},
        {"carriage return and bell are glyphs",
         3,
         40,
         "\r\a",
         console::ATTR_GREY,
         {{40, '\r'}, {41, '\a'}},
         41},
        {"bytes from 0x80 on",
         24,
         77,
         "\xC4\xB3\xFF",
         console::ATTR_BLINK_BRIGHT,
         {{77, 0xC4}, {78, 0xB3}, {79, 0xFF}},
         79},
        // The column sum wraps in 8 bits: 255, then 0. Column 255 lies off
        // the screen, so only the second byte shows.
        {"column wraps at 256", 9, 255, "QR", console::ATTR_GREY, {{0, 'R'}}, 0},
    };
    for (const put_text_case& c : cases) {
        SCOPED_TRACE(c.name);
        pc_host::reset_machine();
        console::put_text_at(c.row, c.column, c.text.c_str(), c.attribute);
        for (const placed_cell& placed : c.cells) {
            EXPECT_EQ(screen_cell(c.row, placed.column).character, placed.character)
                << "column " << placed.column;
            EXPECT_EQ(screen_cell(c.row, placed.column).attribute, c.attribute)
                << "column " << placed.column;
        }
        EXPECT_EQ(pc_host::cursor_row(), c.row);
        EXPECT_EQ(pc_host::cursor_column(), c.cursor_column);
    }
}

TEST_F(ScreenTest, PutTextAtLeavesNeighboursAlone) {
    fill_screen();
    console::put_text_at(5, 10, "ab", console::ATTR_BRIGHT_WHITE);
    EXPECT_EQ(pc_host::screen_row(5), std::string(10, 'X') + "ab" + std::string(68, 'X'));
    EXPECT_EQ(screen_cell(5, 9).attribute, console::ATTR_GREY);
    EXPECT_EQ(screen_cell(5, 12).attribute, console::ATTR_GREY);
    EXPECT_EQ(pc_host::screen_row(4), std::string(80, 'X'));
    EXPECT_EQ(pc_host::screen_row(6), std::string(80, 'X'));
}

TEST_F(ScreenTest, PutTextAtWithAnEmptyTextChangesNothing) {
    fill_screen();
    console::set_cursor(3, 4);
    const std::string before = pc_host::screen_dump();
    console::put_text_at(12, 30, "", console::ATTR_BRIGHT_WHITE);
    EXPECT_EQ(pc_host::screen_dump(), before);
    EXPECT_EQ(pc_host::cursor_row(), 3);
    EXPECT_EQ(pc_host::cursor_column(), 4);
}

TEST_F(ScreenTest, PutTextAtStaysOnTheScreenWhenOutputIsRedirected) {
    pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
    console::put_text_at(2, 3, "hi", console::ATTR_GREY);
    EXPECT_EQ(screen_cell(2, 3).character, 'h');
    EXPECT_EQ(screen_cell(2, 4).character, 'i');
    EXPECT_EQ(pc_host::redirected_output(), "");
}

struct clear_row_case {
    uint8_t column;
    size_t spaces;
    uint8_t cursor_column;
};

const clear_row_case clear_row_cases[] = {
    {0, 79, 79}, {40, 39, 79}, {78, 1, 79}, {79, 0, 79}, {200, 0, 200},
};

TEST_F(ScreenTest, ClearRowFromBlanksUpToColumn78AndNeverColumn79) {
    for (const clear_row_case& c : clear_row_cases) {
        SCOPED_TRACE("column " + std::to_string(c.column));
        pc_host::reset_machine();
        fill_screen();
        console::clear_row_from(6, c.column);
        const size_t kept = c.column < 79 ? c.column : 79;
        EXPECT_EQ(pc_host::screen_row(6), std::string(kept, 'X') + std::string(c.spaces, ' ') +
                                              std::string(80 - kept - c.spaces, 'X'));
        EXPECT_EQ(pc_host::screen_row(5), std::string(80, 'X'));
        EXPECT_EQ(pc_host::screen_row(7), std::string(80, 'X'));
        EXPECT_EQ(pc_host::cursor_row(), 6);
        EXPECT_EQ(pc_host::cursor_column(), c.cursor_column);
    }
}

TEST_F(ScreenTest, ClearRowFromOnTheLastRowNeverScrolls) {
    fill_screen();
    console::put_text_at(0, 0, "top", console::ATTR_GREY);
    console::clear_row_from(console::SCREEN_LAST_ROW, 0);
    EXPECT_EQ(pc_host::screen_row(0), "top" + std::string(77, 'X'));
    EXPECT_EQ(pc_host::screen_row(23), std::string(80, 'X'));
    EXPECT_EQ(pc_host::screen_row(24), std::string(79, ' ') + "X");
    EXPECT_EQ(pc_host::cursor_row(), 24);
    EXPECT_EQ(pc_host::cursor_column(), 79);
}

TEST_F(ScreenTest, ClearRowFromWritesItsSpacesToRedirectedOutput) {
    pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
    for (const clear_row_case& c : clear_row_cases) {
        SCOPED_TRACE("column " + std::to_string(c.column));
        const size_t before = pc_host::redirected_output().size();
        console::clear_row_from(6, c.column);
        EXPECT_EQ(pc_host::redirected_output().substr(before), std::string(c.spaces, ' '));
        // The cursor still moves on the screen, which the spaces leave alone.
        EXPECT_EQ(pc_host::cursor_row(), 6);
        EXPECT_EQ(pc_host::cursor_column(), c.column);
    }
    EXPECT_EQ(pc_host::screen_row(6), std::string(80, ' '));
}

TEST_F(ScreenTest, ClearRowsBlanksTheRowsBelowTheEndOnly) {
    struct clear_rows_case {
        uint8_t first;
        uint8_t end;
        int first_cleared;
        int end_cleared;
    };
    const clear_rows_case cases[] = {
        {2, 24, 2, 24}, {0, 24, 0, 24}, {23, 24, 23, 24}, {24, 24, 0, 0}, {30, 24, 0, 0},
    };
    for (const clear_rows_case& c : cases) {
        SCOPED_TRACE("rows " + std::to_string(c.first) + " to " + std::to_string(c.end));
        pc_host::reset_machine();
        fill_screen();
        console::clear_rows(c.first, c.end);
        for (int row = 0; row < pc_host::SCREEN_ROWS; ++row) {
            const bool cleared = row >= c.first_cleared && row < c.end_cleared;
            EXPECT_EQ(pc_host::screen_row(row),
                      cleared ? std::string(79, ' ') + "X" : std::string(80, 'X'))
                << "row " << row;
        }
    }
}

TEST_F(ScreenTest, CursorShapeHidesAndShows) {
    console::hide_cursor();
    EXPECT_FALSE(pc_host::cursor_visible());
    EXPECT_EQ(pc_host::cursor_start_line(), 0x32);
    EXPECT_EQ(pc_host::cursor_end_line(), 0x32);
    console::show_cursor();
    EXPECT_TRUE(pc_host::cursor_visible());
    EXPECT_EQ(pc_host::cursor_start_line(), 6);
    EXPECT_EQ(pc_host::cursor_end_line(), 7);
}

TEST_F(ScreenTest, SetCursorKeepsThePositionGiven) {
    console::set_cursor(23, 0);
    EXPECT_EQ(pc_host::cursor_row(), 23);
    EXPECT_EQ(pc_host::cursor_column(), 0);
}

TEST_F(ScreenTest, BeepAndEchoGoThroughStandardOutput) {
    pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
    console::beep();
    console::echo_key('y');
    console::echo_key(0xE9);
    EXPECT_EQ(pc_host::redirected_output(),
              "\a"
              "y"
              "\xE9");
    EXPECT_EQ(pc_host::screen_row(0), std::string(80, ' '));
}

TEST_F(ScreenTest, EchoKeyLandsAtTheCursorAndMovesIt) {
    console::set_cursor(12, 70);
    console::echo_key('n');
    EXPECT_EQ(screen_cell(12, 70).character, 'n');
    EXPECT_EQ(pc_host::cursor_row(), 12);
    EXPECT_EQ(pc_host::cursor_column(), 71);
}

}  // namespace
}  // namespace console_test
