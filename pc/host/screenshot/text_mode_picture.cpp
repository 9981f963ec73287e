// Drawing the text mode: each cell's glyph in its foreground colour on its
// background colour, the way the VGA's attribute controller does it in mode
// 03h with blinking on (bit 7 blinks, it does not brighten the background).
#include "pc/host/screenshot/text_mode_picture.h"

#include "pc/host/cp437.h"
#include "pc/host/text_attribute.h"

namespace pc_host::screenshot {

namespace {

using detail::ATTRIBUTE_BACKGROUND;
using detail::ATTRIBUTE_BACKGROUND_SHIFT;
using detail::ATTRIBUTE_BRIGHT;
using detail::ATTRIBUTE_FOREGROUND;

// The VGA repeats a glyph's eighth column in the ninth for the line-drawing
// bytes C0-DF, so horizontal lines and boxes join; other cells get
// background there.
constexpr uint8_t FIRST_LINE_GRAPHIC = 0xC0;
constexpr uint8_t LAST_LINE_GRAPHIC = 0xDF;
constexpr uint8_t EIGHTH_DOT = 0x01;
constexpr unsigned LEFTMOST_CELL_DOT = 1u << GLYPH_WIDTH;  // of a cell's nine

// The underline cursor of mode 03h: scan lines 13 and 14 of the 16, across
// the whole cell, in the cell's foreground colour.
constexpr int CURSOR_FIRST_LINE = 13;
constexpr int CURSOR_LAST_LINE = 14;

// Characters some console fonts list under a look-alike of the code page's
// usual mapping: the pointers 10h and 11h, and FFh, a blank.
struct look_alike {
    char32_t character;
    char32_t drawn_as;
};
constexpr look_alike LOOK_ALIKES[] = {
    {0x25BA, 0x25B6},  // black right-pointing pointer: triangle
    {0x25C4, 0x25C0},  // black left-pointing pointer: triangle
    {0x00A0, 0x0020},  // no-break space: space
};
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

const glyph_rows* glyph_in_fonts(const std::vector<psf_font>& fonts, char32_t character) {
    for (const psf_font& font : fonts) {
        if (const glyph_rows* glyph = find_glyph(font, character)) {
            return glyph;
        }
    }
    return nullptr;
}

}  // namespace

const glyph_rows* find_cell_glyph(const std::vector<psf_font>& fonts, uint8_t cell) {
    const char32_t character = detail::cp437_to_unicode(cell);
    if (const glyph_rows* glyph = glyph_in_fonts(fonts, character)) {
        return glyph;
    }
    for (const look_alike& each : LOOK_ALIKES) {
        if (each.character == character) {
            return glyph_in_fonts(fonts, each.drawn_as);
        }
    }
    return nullptr;
}

namespace {

// A byte no font draws shows as the fonts' replacement character, else "?".
const glyph_rows* glyph_of_cell(const std::vector<psf_font>& fonts, uint8_t cell) {
    if (const glyph_rows* glyph = find_cell_glyph(fonts, cell)) {
        return glyph;
    }
    if (const glyph_rows* glyph = glyph_in_fonts(fonts, REPLACEMENT_CHARACTER)) {
        return glyph;
    }
    return glyph_in_fonts(fonts, '?');
}

// The nine dots of one scan line of a cell, bit 8 the leftmost.
unsigned cell_dots(uint8_t cell, uint8_t glyph_row) {
    unsigned dots = static_cast<unsigned>(glyph_row) << 1;
    if (cell >= FIRST_LINE_GRAPHIC && cell <= LAST_LINE_GRAPHIC && (glyph_row & EIGHTH_DOT)) {
        dots |= 1;
    }
    return dots;
}

void draw_cell(text_mode_picture* picture, int row, int column, uint8_t cell, uint8_t attribute,
               const glyph_rows* glyph, bool cursor_here) {
    const uint8_t foreground = attribute & (ATTRIBUTE_BRIGHT | ATTRIBUTE_FOREGROUND);
    const uint8_t background = (attribute >> ATTRIBUTE_BACKGROUND_SHIFT) & ATTRIBUTE_BACKGROUND;
    for (int line = 0; line < CELL_HEIGHT; ++line) {
        unsigned dots = glyph == nullptr ? 0 : cell_dots(cell, (*glyph)[line]);
        if (cursor_here && line >= CURSOR_FIRST_LINE && line <= CURSOR_LAST_LINE) {
            dots = ~0u;
        }
        uint8_t* pixel =
            &picture->colours[(row * CELL_HEIGHT + line) * PICTURE_WIDTH + column * CELL_WIDTH];
        for (int dot = 0; dot < CELL_WIDTH; ++dot) {
            pixel[dot] = (dots & (LEFTMOST_CELL_DOT >> dot)) ? foreground : background;
        }
    }
}

}  // namespace

text_mode_picture draw_text_screen(const text_screen& screen, const std::vector<psf_font>& fonts) {
    text_mode_picture picture;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            const uint8_t cell = screen.characters[row][column];
            const bool cursor_here = screen.cursor_shown &&
                                     screen.cursor_row == static_cast<unsigned>(row) &&
                                     screen.cursor_column == static_cast<unsigned>(column);
            draw_cell(&picture, row, column, cell, screen.attributes[row][column],
                      glyph_of_cell(fonts, cell), cursor_here);
        }
    }
    return picture;
}

}  // namespace pc_host::screenshot
