// Text screen: positioned, coloured text through the BIOS, and the cursor.
#include "console/screen.h"

#include "console/output.h"
#include "console/text.h"
#include "pc/pc.h"

namespace console {

namespace {
constexpr uint8_t BELL = 7;
}  // namespace

void set_cursor(uint8_t row, uint8_t column) {
    pc::bios_set_cursor(row, column);
}

void put_text_at(uint8_t row, uint8_t column, const char* text, uint8_t attribute) {
    // The count is a signed 16-bit value, as the DOS build's int is; a text
    // of 32 KB or more therefore draws nothing.
    const int16_t length = static_cast<int16_t>(text_length(text));
    for (int16_t i = 0; i < length; ++i) {
        // The column sum wraps in 8 bits, as the BIOS register holds it.
        pc::bios_set_cursor(row, static_cast<uint8_t>(column + i));
        pc::bios_write_char_attr(static_cast<uint8_t>(text[i]), attribute);
    }
}

void clear_row_from(uint8_t row, uint8_t column) {
    set_cursor(row, column);
    // Each space is its own write: it lands at the cursor and moves it on,
    // so the last column is never written and the screen never scrolls.
    for (unsigned c = column; c < SCREEN_LAST_COLUMN; ++c) {
        print_format(" ");
    }
}

void clear_rows(uint8_t first, uint8_t end) {
    for (uint8_t row = first; row < end; ++row) {
        clear_row_from(row, 0);
    }
}

void hide_cursor() {
    pc::bios_set_cursor_shape(CURSOR_HIDDEN_LINE, CURSOR_HIDDEN_LINE);
}

void show_cursor() {
    pc::bios_set_cursor_shape(CURSOR_UNDERLINE_START, CURSOR_UNDERLINE_END);
}

void beep() {
    print_format("%c", static_cast<char>(BELL));
}

}  // namespace console
