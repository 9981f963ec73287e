// The 80 x 25 colour text mode of a VGA drawn as a picture: 9 x 16 pixel
// cells, 720 x 400 pixels, the 16 colours of the text palette.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/host/screenshot/psf_font.h"
#include "pc/host/screenshot/text_screen.h"

namespace pc_host::screenshot {

constexpr int CELL_WIDTH = GLYPH_WIDTH + 1;  // the VGA's ninth column of dots
constexpr int CELL_HEIGHT = GLYPH_HEIGHT;
constexpr int PICTURE_WIDTH = SCREEN_COLUMNS * CELL_WIDTH;
constexpr int PICTURE_HEIGHT = SCREEN_ROWS * CELL_HEIGHT;
constexpr int PALETTE_COLOURS = 16;

struct rgb {
    uint8_t red, green, blue;
    bool operator==(const rgb&) const = default;
};

// The text palette of the VGA BIOS: colour 6 is brown, not dark yellow.
constexpr rgb TEXT_PALETTE[PALETTE_COLOURS] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Pixels as palette colours, row by row from the top left.
struct text_mode_picture {
    std::vector<uint8_t> colours = std::vector<uint8_t>(PICTURE_WIDTH * PICTURE_HEIGHT);
    uint8_t at(int x, int y) const { return colours[y * PICTURE_WIDTH + x]; }
};

// The glyph that draws a cell byte (code page 437): the first font's that
// has the byte's character or its look-alike; nullptr when none has.
const glyph_rows* find_cell_glyph(const std::vector<psf_font>& fonts, uint8_t cell);

// Draws the screen with the fonts, the first that has a cell's glyph drawing
// it. Blinking cells are drawn in their visible phase, the cursor too.
text_mode_picture draw_text_screen(const text_screen& screen, const std::vector<psf_font>& fonts);

}  // namespace pc_host::screenshot
