// The text screen of the virtual PC and the BIOS video functions on it.
#include "pc/host/screen.h"

#include "pc/host/hex_text.h"
#include "pc/host/internal.h"
#include "pc/host/terminal.h"

namespace pc_host::detail {

namespace {

struct screen_state {
    cell cells[SCREEN_ROWS][SCREEN_COLUMNS];
    uint8_t row;
    uint8_t column;
    uint8_t shape_start;
    uint8_t shape_end;
    uint64_t generation;
};

screen_state the_screen;

bool on_screen(int row, int column) {
    return row >= 0 && row < SCREEN_ROWS && column >= 0 && column < SCREEN_COLUMNS;
}

void blank_row(int row, uint8_t attribute) {
    for (cell& each : the_screen.cells[row]) {
        each = {BLANK_CHARACTER, attribute};
    }
}

void changed() {
    ++the_screen.generation;
}

// Moves every row up by one; the new bottom row is blank in the given
// attribute.
void scroll_up(uint8_t fill_attribute) {
    for (int row = 1; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            the_screen.cells[row - 1][column] = the_screen.cells[row][column];
        }
    }
    blank_row(SCREEN_ROWS - 1, fill_attribute);
}

// The BIOS teletype blanks the row it scrolls in with the attribute of the
// cell under the cursor on the bottom row.
uint8_t scroll_fill_attribute() {
    const int column = the_screen.column < SCREEN_COLUMNS ? the_screen.column : SCREEN_COLUMNS - 1;
    return the_screen.cells[SCREEN_ROWS - 1][column].attribute;
}

// The teletype's line feed: one row down, scrolling at the bottom. A cursor
// that was placed below the screen lands on the bottom row.
void line_feed() {
    if (the_screen.row + 1 >= SCREEN_ROWS) {
        scroll_up(scroll_fill_attribute());
        the_screen.row = SCREEN_ROWS - 1;
    } else {
        ++the_screen.row;
    }
}

void draw_glyph(uint8_t byte) {
    // A cursor placed past the right edge or below the screen by function
    // 02h: the teletype first brings it back onto the screen.
    if (the_screen.column >= SCREEN_COLUMNS) {
        the_screen.column = 0;
        line_feed();
    }
    if (the_screen.row >= SCREEN_ROWS) {
        line_feed();
    }
    the_screen.cells[the_screen.row][the_screen.column].character = byte;
    ++the_screen.column;
    if (the_screen.column >= SCREEN_COLUMNS) {
        the_screen.column = 0;
        line_feed();
    }
}

}  // namespace

void reset_screen() {
    the_screen.shape_start = CURSOR_DEFAULT_START;
    the_screen.shape_end = CURSOR_DEFAULT_END;
    clear_screen();
}

void clear_screen() {
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        blank_row(row, ATTRIBUTE_NORMAL);
    }
    the_screen.row = 0;
    the_screen.column = 0;
    changed();
    terminal_changed();
}

bool teletype_output(uint8_t byte) {
    switch (byte) {
        case BYTE_BELL:
            return true;
        case BYTE_CARRIAGE_RETURN:
            the_screen.column = 0;
            break;
        case BYTE_LINE_FEED:
            line_feed();
            break;
        case BYTE_BACKSPACE:
            if (the_screen.column > 0) {
                --the_screen.column;
            }
            break;
        default:
            draw_glyph(byte);
            break;
    }
    changed();
    return false;
}

uint64_t screen_generation() {
    return the_screen.generation;
}

}  // namespace pc_host::detail

namespace pc_host {

cell screen_cell(int row, int column) {
    if (!detail::on_screen(row, column)) {
        return {detail::BLANK_CHARACTER, detail::ATTRIBUTE_NORMAL};
    }
    return detail::the_screen.cells[row][column];
}

std::string screen_row(int row) {
    std::string text;
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
        text += static_cast<char>(screen_cell(row, column).character);
    }
    return text;
}

uint8_t cursor_row() {
    return detail::the_screen.row;
}
uint8_t cursor_column() {
    return detail::the_screen.column;
}
uint8_t cursor_start_line() {
    return detail::the_screen.shape_start;
}
uint8_t cursor_end_line() {
    return detail::the_screen.shape_end;
}
bool cursor_visible() {
    return (detail::the_screen.shape_start & detail::CURSOR_HIDDEN_BIT) == 0;
}

std::string screen_dump() {
    std::string dump;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        dump += screen_row(row);
        dump += '\n';
    }
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            detail::append_hex_byte(&dump, screen_cell(row, column).attribute);
        }
        dump += '\n';
    }
    dump += "cursor " + std::to_string(cursor_row()) + " " + std::to_string(cursor_column()) +
            (cursor_visible() ? " shown\n" : " hidden\n");
    return dump;
}

}  // namespace pc_host

namespace pc {

void bios_set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    pc_host::detail::the_screen.shape_start = start_line;
    pc_host::detail::the_screen.shape_end = end_line;
    pc_host::detail::changed();
    pc_host::detail::terminal_changed();
}

void bios_set_cursor(uint8_t row, uint8_t column) {
    pc_host::detail::the_screen.row = row;
    pc_host::detail::the_screen.column = column;
    pc_host::detail::changed();
    pc_host::detail::terminal_changed();
}

void bios_write_char_attr(uint8_t character, uint8_t attribute) {
    using namespace pc_host::detail;
    // Off the screen the video memory has no cell for it: the write is lost.
    if (!on_screen(the_screen.row, the_screen.column)) {
        return;
    }
    the_screen.cells[the_screen.row][the_screen.column] = {character, attribute};
    changed();
    terminal_changed();
}

}  // namespace pc
