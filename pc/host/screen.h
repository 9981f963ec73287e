// The 80x25 text screen of the virtual PC: cells, cursor and its shape.
#pragma once

#include <cstdint>

#include "pc/host/machine.h"

namespace pc_host::detail {

constexpr uint8_t ATTRIBUTE_NORMAL = 0x07;  // light grey on black: a blank cell
constexpr uint8_t BLANK_CHARACTER = ' ';
constexpr uint8_t CURSOR_HIDDEN_BIT = 0x20;  // in the start line of the shape
constexpr uint8_t CURSOR_DEFAULT_START = 6;
constexpr uint8_t CURSOR_DEFAULT_END = 7;

// Teletype control bytes, as the BIOS teletype treats them.
constexpr uint8_t BYTE_BELL = 0x07;
constexpr uint8_t BYTE_BACKSPACE = 0x08;
constexpr uint8_t BYTE_LINE_FEED = 0x0A;
constexpr uint8_t BYTE_CARRIAGE_RETURN = 0x0D;

// A blank screen, the cursor home with the underline shape.
void reset_screen();

// One byte of console output at the cursor, as the BIOS teletype draws it:
// CR, LF, BS move the cursor; BEL changes no cell; every other byte is drawn
// as its glyph in the cell's own attribute. Wraps at the right edge and
// scrolls at the bottom. Returns true for a bell, which the caller may sound.
bool teletype_output(uint8_t byte);

// Counts every change of the screen, so a drawing can tell it is stale.
uint64_t screen_generation();

}  // namespace pc_host::detail
