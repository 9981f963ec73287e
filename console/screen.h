// Text screen: positioned, coloured text through the BIOS, and the cursor.
//
// Rows 0-24 and columns 0-79 of the colour text mode DOS leaves us; nothing
// here checks them, callers keep to the screen.
#pragma once

#include <cstdint>

namespace console {

// Text attributes the programs use, all on black.
constexpr uint8_t ATTR_GREY = 0x07;          // ordinary text
constexpr uint8_t ATTR_BRIGHT_WHITE = 0x0F;  // titles, a disabled line, a steady mark
constexpr uint8_t ATTR_BLINK_GREY = 0x87;    // the line under review and its mark
constexpr uint8_t ATTR_BLINK_BRIGHT = 0x8F;  // the mark of a closing question

constexpr uint8_t SCREEN_LAST_ROW = 24;
constexpr uint8_t SCREEN_LAST_COLUMN = 79;

// Cursor shapes (start and end scan line). Bit 5 of the start line switches
// the cursor off.
constexpr uint8_t CURSOR_HIDDEN_LINE = 0x32;
constexpr uint8_t CURSOR_UNDERLINE_START = 6;
constexpr uint8_t CURSOR_UNDERLINE_END = 7;

void set_cursor(uint8_t row, uint8_t column);
// Draws every byte of the NUL-terminated text as its glyph from (row,
// column) on, one cursor move and one character write per byte; leaves the
// cursor on the last character written. No clipping, no control codes.
void put_text_at(uint8_t row, uint8_t column, const char* text, uint8_t attribute);
// Cursor to (row, column), then spaces through standard output up to column
// 78; column 79 is never written.
void clear_row_from(uint8_t row, uint8_t column);
// clear_row_from(row, 0) for each row from first while it is below end.
void clear_rows(uint8_t first, uint8_t end);
void hide_cursor();
void show_cursor();
void beep();

}  // namespace console
