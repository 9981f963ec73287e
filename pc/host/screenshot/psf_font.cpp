// PSF console fonts: the two header layouts, the glyph bitmaps and the
// Unicode table behind them.
//
// PSF 1: 2 magic bytes 36 04, a mode byte (bit 0: 512 glyphs instead of 256,
// bit 1: a Unicode table follows), the glyph height; glyphs are 8 pixels
// wide, one byte a row. Its table holds, glyph by glyph, 16-bit
// little-endian characters, FFFE before sequences and FFFF at the end.
//
// PSF 2: 4 magic bytes 72 B5 4A 86 and seven 32-bit little-endian words
// (version, header size, flags with bit 0 for a table, glyph count, bytes a
// glyph, height, width). Its table holds UTF-8 characters, FE before
// sequences and FF at each glyph's end.
#include "pc/host/screenshot/psf_font.h"

#include <zlib.h>

namespace pc_host::screenshot {

namespace {

constexpr uint8_t PSF1_MAGIC[] = {0x36, 0x04};
constexpr size_t PSF1_HEADER_SIZE = 4;
constexpr size_t PSF1_MODE = 2;
constexpr size_t PSF1_HEIGHT = 3;
constexpr uint8_t PSF1_MODE_512_GLYPHS = 0x01;
constexpr uint8_t PSF1_MODE_HAS_TABLE = 0x02;
constexpr size_t PSF1_GLYPHS = 256;
constexpr char32_t PSF1_SEQUENCE_START = 0xFFFE;
constexpr char32_t PSF1_GLYPH_END = 0xFFFF;

constexpr uint8_t PSF2_MAGIC[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr size_t PSF2_HEADER_SIZE = 32;
constexpr size_t PSF2_WORD_HEADER_SIZE = 8;
constexpr size_t PSF2_WORD_FLAGS = 12;
constexpr size_t PSF2_WORD_GLYPH_COUNT = 16;
constexpr size_t PSF2_WORD_GLYPH_BYTES = 20;
constexpr size_t PSF2_WORD_HEIGHT = 24;
constexpr size_t PSF2_WORD_WIDTH = 28;
constexpr uint32_t PSF2_FLAG_HAS_TABLE = 0x01;
constexpr uint8_t PSF2_SEQUENCE_START = 0xFE;
constexpr uint8_t PSF2_GLYPH_END = 0xFF;

constexpr size_t GZIP_CHUNK = 16384;

bool starts_with(const std::string& bytes, const uint8_t* magic, size_t length) {
    if (bytes.size() < length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<uint8_t>(bytes[i]) != magic[i]) {
            return false;
        }
    }
    return true;
}

uint8_t byte_at(const std::string& bytes, size_t offset) {
    return static_cast<uint8_t>(bytes[offset]);
}

uint32_t word_at(const std::string& bytes, size_t offset) {
    uint32_t word = 0;
    for (int i = 3; i >= 0; --i) {
        word = (word << 8) | byte_at(bytes, offset + static_cast<size_t>(i));
    }
    return word;
}

// Copies `count` glyphs of GLYPH_HEIGHT one-byte rows from `offset`.
bool read_glyphs(const std::string& bytes, size_t offset, size_t count, psf_font* font,
                 std::string* error) {
    if (bytes.size() < offset || (bytes.size() - offset) / GLYPH_HEIGHT < count) {
        *error = "the font file ends inside its glyphs";
        return false;
    }
    font->glyphs.assign(count, glyph_rows{});
    for (size_t glyph = 0; glyph < count; ++glyph) {
        for (int row = 0; row < GLYPH_HEIGHT; ++row) {
            font->glyphs[glyph][row] = byte_at(bytes, offset + glyph * GLYPH_HEIGHT + row);
        }
    }
    return true;
}

// The first character of a glyph's entry wins: a character listed twice
// keeps the glyph it was first given.
void add_character(psf_font* font, char32_t character, size_t glyph) {
    font->glyph_of.emplace(character, glyph);
}

bool read_psf1_table(const std::string& bytes, size_t offset, psf_font* font, std::string* error) {
    size_t glyph = 0;
    bool in_sequences = false;
    for (; offset + 1 < bytes.size() && glyph < font->glyphs.size(); offset += 2) {
        const char32_t value = byte_at(bytes, offset) | (byte_at(bytes, offset + 1) << 8);
        if (value == PSF1_GLYPH_END) {
            ++glyph;
            in_sequences = false;
        } else if (value == PSF1_SEQUENCE_START) {
            in_sequences = true;
        } else if (!in_sequences) {
            add_character(font, value, glyph);
        }
    }
    if (glyph < font->glyphs.size()) {
        *error = "the font's Unicode table ends early";
        return false;
    }
    return true;
}

// One UTF-8 character from `offset`, which moves past it; false when the
// bytes there are no well-formed character.
bool decode_utf8(const std::string& bytes, size_t* offset, char32_t* character) {
    const uint8_t lead = byte_at(bytes, *offset);
    int continuation = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        continuation = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        continuation = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        continuation = 3;
        value = lead & 0x07;
    } else {
        return false;
    }
    if (*offset + continuation >= bytes.size()) {
        return false;
    }
    for (int i = 1; i <= continuation; ++i) {
        const uint8_t next = byte_at(bytes, *offset + i);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        value = (value << 6) | (next & 0x3F);
    }
    *offset += 1 + continuation;
    *character = value;
    return true;
}

bool read_psf2_table(const std::string& bytes, size_t offset, psf_font* font, std::string* error) {
    size_t glyph = 0;
    bool in_sequences = false;
    while (offset < bytes.size() && glyph < font->glyphs.size()) {
        const uint8_t lead = byte_at(bytes, offset);
        if (lead == PSF2_GLYPH_END || lead == PSF2_SEQUENCE_START) {
            glyph += lead == PSF2_GLYPH_END ? 1 : 0;
            in_sequences = lead == PSF2_SEQUENCE_START;
            ++offset;
            continue;
        }
        char32_t character = 0;
        if (!decode_utf8(bytes, &offset, &character)) {
            *error = "the font's Unicode table holds a malformed UTF-8 character";
            return false;
        }
        if (!in_sequences) {
            add_character(font, character, glyph);
        }
    }
    if (glyph < font->glyphs.size()) {
        *error = "the font's Unicode table ends early";
        return false;
    }
    return true;
}

bool parse_psf1(const std::string& bytes, psf_font* font, std::string* error) {
    if (bytes.size() < PSF1_HEADER_SIZE) {
        *error = "the font file ends inside its header";
        return false;
    }
    const uint8_t mode = byte_at(bytes, PSF1_MODE);
    if (byte_at(bytes, PSF1_HEIGHT) != GLYPH_HEIGHT) {
        *error = "the font's glyphs are not 16 pixels high";
        return false;
    }
    if ((mode & PSF1_MODE_HAS_TABLE) == 0) {
        *error = "the font has no Unicode table";
        return false;
    }
    const size_t count = (mode & PSF1_MODE_512_GLYPHS) ? 2 * PSF1_GLYPHS : PSF1_GLYPHS;
    return read_glyphs(bytes, PSF1_HEADER_SIZE, count, font, error) &&
           read_psf1_table(bytes, PSF1_HEADER_SIZE + count * GLYPH_HEIGHT, font, error);
}

bool parse_psf2(const std::string& bytes, psf_font* font, std::string* error) {
    if (bytes.size() < PSF2_HEADER_SIZE) {
        *error = "the font file ends inside its header";
        return false;
    }
    if (word_at(bytes, PSF2_WORD_WIDTH) != GLYPH_WIDTH ||
        word_at(bytes, PSF2_WORD_HEIGHT) != GLYPH_HEIGHT ||
        word_at(bytes, PSF2_WORD_GLYPH_BYTES) != GLYPH_HEIGHT) {
        *error = "the font's glyphs are not 8 x 16 pixels";
        return false;
    }
    if ((word_at(bytes, PSF2_WORD_FLAGS) & PSF2_FLAG_HAS_TABLE) == 0) {
        *error = "the font has no Unicode table";
        return false;
    }
    const size_t header = word_at(bytes, PSF2_WORD_HEADER_SIZE);
    const size_t count = word_at(bytes, PSF2_WORD_GLYPH_COUNT);
    if (header < PSF2_HEADER_SIZE || header > bytes.size() ||
        count > (bytes.size() - header) / GLYPH_HEIGHT) {
        *error = "the font file ends inside its glyphs";
        return false;
    }
    return read_glyphs(bytes, header, count, font, error) &&
           read_psf2_table(bytes, header + count * GLYPH_HEIGHT, font, error);
}

}  // namespace

bool parse_psf_font(const std::string& bytes, psf_font* font, std::string* error) {
    *font = psf_font{};
    if (starts_with(bytes, PSF1_MAGIC, sizeof PSF1_MAGIC)) {
        return parse_psf1(bytes, font, error);
    }
    if (starts_with(bytes, PSF2_MAGIC, sizeof PSF2_MAGIC)) {
        return parse_psf2(bytes, font, error);
    }
    *error = "not a PSF font";
    return false;
}

bool load_psf_font(const std::string& file, psf_font* font, std::string* error) {
    // gzread passes an uncompressed file through as it stands.
    gzFile in = gzopen(file.c_str(), "rb");
    if (in == nullptr) {
        *error = "cannot open the font \"" + file + "\"";
        return false;
    }
    std::string bytes;
    char chunk[GZIP_CHUNK];
    int got = 0;
    while ((got = gzread(in, chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<size_t>(got));
    }
    const bool read_to_end = got == 0;
    gzclose(in);
    if (!read_to_end) {
        *error = "cannot read the font \"" + file + "\"";
        return false;
    }
    if (!parse_psf_font(bytes, font, error)) {
        *error = "font \"" + file + "\": " + *error;
        return false;
    }
    return true;
}

const glyph_rows* find_glyph(const psf_font& font, char32_t character) {
    const auto found = font.glyph_of.find(character);
    return found == font.glyph_of.end() ? nullptr : &font.glyphs[found->second];
}

}  // namespace pc_host::screenshot
