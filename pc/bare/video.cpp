// BIOS video of the bare test kernel: the colour text screen in memory at
// B8000h, 80 x 25, with a cursor kept by the kernel. Under QEMU's
// -nodefaults there is no display adapter, so the cells go nowhere; the
// services still behave as the BIOS's.
#include <cstdint>

#include "pc/bare/hardware.h"
#include "pc/pc.h"

namespace {

uint8_t cursor_row = 0;
uint8_t cursor_column = 0;

volatile uint16_t* text_cell(uint8_t row, uint8_t column) {
    auto* screen = reinterpret_cast<volatile uint16_t*>(pc_bare::TEXT_SCREEN_ADDRESS);
    return screen + row * pc_bare::TEXT_COLUMNS + column;
}

}  // namespace

namespace pc {

// The shape only changes what a display would show; there is none to tell.
void bios_set_cursor_shape(uint8_t, uint8_t) {}

void bios_set_cursor(uint8_t row, uint8_t column) {
    cursor_row = row;
    cursor_column = column;
}

void bios_write_char_attr(uint8_t character, uint8_t attribute) {
    // Off-screen positions are ignored rather than written past the screen.
    if (cursor_row >= pc_bare::TEXT_ROWS || cursor_column >= pc_bare::TEXT_COLUMNS) {
        return;
    }
    *text_cell(cursor_row, cursor_column) = static_cast<uint16_t>(attribute << 8 | character);
}

}  // namespace pc
