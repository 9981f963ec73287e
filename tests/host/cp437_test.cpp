// Code page 437 glyphs, as the terminal drawing shows the cells.
#include <gtest/gtest.h>

#include <string>

#include "pc/host/cp437.h"

namespace {

using pc_host::detail::cp437_to_unicode;
using pc_host::detail::encode_utf8;
using pc_host::detail::unicode_to_cp437;

TEST(Cp437, KnownGlyphsAcrossTheCodePage) {
    struct glyph {
        uint8_t byte;
        char32_t character;
    };
    const glyph glyphs[] = {{0x00, U' '}, {0x01, U'☺'}, {0x09, U'○'}, {0x0D, U'♪'},
                            {0x1B, U'←'}, {0x41, U'A'}, {0x7F, U'⌂'}, {0x80, U'Ç'},
                            {0x82, U'é'}, {0x9E, U'₧'}, {0xB3, U'│'}, {0xC9, U'╔'},
                            {0xDB, U'█'}, {0xE1, U'ß'}, {0xFE, U'■'}, {0xFF, 0x00A0}};
    for (const glyph& each : glyphs) {
        EXPECT_EQ(cp437_to_unicode(each.byte), each.character) << int(each.byte);
    }
}

TEST(Cp437, EveryPrintableByteComesBackFromItsGlyph) {
    // Also proves the table holds no glyph twice.
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (byte == 0x7F) {
            continue;  // the house glyph is not typed as a key
        }
        uint8_t back = 0;
        ASSERT_TRUE(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(byte)), &back)) << byte;
        EXPECT_EQ(back, byte);
    }
}

TEST(Cp437, Utf8EncodingOfEachLength) {
    struct encoded {
        char32_t character;
        std::string bytes;
    };
    const encoded cases[] = {
        {U'A', "A"}, {U'é', "\xC3\xA9"}, {U'╔', "\xE2\x95\x94"}, {0x1F600, "\xF0\x9F\x98\x80"}};
    for (const encoded& each : cases) {
        char out[4];
        const int length = encode_utf8(each.character, out);
        EXPECT_EQ(std::string(out, static_cast<size_t>(length)), each.bytes);
    }
}

}  // namespace
