// A Linux console font in PSF format (version 1 or 2, plain or gzip
// compressed) with 8 x 16 glyphs, and the Unicode table that says which
// glyph draws which character.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pc_host::screenshot {

constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_HEIGHT = 16;

// One glyph, top row first; bit 7 of a row is its leftmost pixel.
using glyph_rows = std::array<uint8_t, GLYPH_HEIGHT>;

struct psf_font {
    std::vector<glyph_rows> glyphs;
    // Each single character of the Unicode table and the glyph drawing it.
    // Sequences (a letter with combining marks) are left out: a text-mode
    // cell holds one character.
    std::map<char32_t, size_t> glyph_of;
};

// The font's bytes as they stand in the file once uncompressed. False with
// a message when they are no PSF font of 8 x 16 glyphs with a Unicode table.
bool parse_psf_font(const std::string& bytes, psf_font* font, std::string* error);

// Reads and parses a font file, gzip-compressed or not.
bool load_psf_font(const std::string& file, psf_font* font, std::string* error);

// The glyph the font's table gives for a character; nullptr when none.
const glyph_rows* find_glyph(const psf_font& font, char32_t character);

}  // namespace pc_host::screenshot
