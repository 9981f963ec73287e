// Console fonts: both PSF layouts, their Unicode tables, and what is refused.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/host/screenshot/psf_font.h"

namespace {

using pc_host::screenshot::find_glyph;
using pc_host::screenshot::load_psf_font;
using pc_host::screenshot::parse_psf_font;
using pc_host::screenshot::psf_font;

// Glyph n of the fixtures has every row n + 1, so a glyph tells its index.
std::string glyph_bytes(size_t count) {
    std::string bytes;
    for (size_t glyph = 0; glyph < count; ++glyph) {
        bytes += std::string(16, static_cast<char>(glyph + 1));
    }
    return bytes;
}

void append_u16(std::string* bytes, uint16_t value) {
    *bytes += static_cast<char>(value & 0xFF);
    *bytes += static_cast<char>(value >> 8);
}

void append_u32(std::string* bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        *bytes += static_cast<char>((value >> shift) & 0xFF);
    }
}

// 256 glyphs; glyph 0 is "A", glyph 1 both box lines "─" and "━", glyph 2
// only a sequence ("B" with a combining acute), the others nothing.
std::string psf1_fixture(uint8_t mode = 0x02, uint8_t height = 16) {
    std::string bytes = {0x36, 0x04, static_cast<char>(mode), static_cast<char>(height)};
    bytes += glyph_bytes(256);
    for (uint16_t value :
         {0x0041, 0xFFFF, 0x2500, 0x2501, 0xFFFF, 0xFFFE, 0x0042, 0x0301, 0xFFFF}) {
        append_u16(&bytes, value);
    }
    for (int glyph = 3; glyph < 256; ++glyph) {
        append_u16(&bytes, 0xFFFF);
    }
    return bytes;
}

// Three glyphs with the same table in UTF-8, a header 4 bytes longer than
// the 32 of version 0 (the glyphs start where the header size says).
std::string psf2_fixture(uint32_t width = 8, const std::string& table =
                                                 "A\xFF"
                                                 "\xE2\x94\x80\xE2\x94\x81\xFF"
                                                 "\xFE"
                                                 "B\xCC\x81\xFF") {
    std::string bytes = "\x72\xB5\x4A\x86";
    for (uint32_t word : {0u, 36u, 1u, 3u, 16u, 16u, width}) {
        append_u32(&bytes, word);
    }
    append_u32(&bytes, 0xDEADBEEF);
    return bytes + glyph_bytes(3) + table;
}

class PsfLayout : public ::testing::TestWithParam<std::string> {};

TEST_P(PsfLayout, TableGivesEachSingleCharacterItsGlyph) {
    psf_font font;
    std::string error;
    ASSERT_TRUE(parse_psf_font(GetParam(), &font, &error)) << error;
    ASSERT_NE(find_glyph(font, U'A'), nullptr);
    EXPECT_EQ((*find_glyph(font, U'A'))[0], 1);
    ASSERT_NE(find_glyph(font, 0x2500), nullptr);
    EXPECT_EQ((*find_glyph(font, 0x2500))[15], 2);
    EXPECT_EQ(find_glyph(font, 0x2501), find_glyph(font, 0x2500));
    // A sequence names no single character.
    EXPECT_EQ(find_glyph(font, U'B'), nullptr);
    EXPECT_EQ(find_glyph(font, 0x0301), nullptr);
}

// Named by version: the default name would print the whole font.
INSTANTIATE_TEST_SUITE_P(Versions, PsfLayout, ::testing::Values(psf1_fixture(), psf2_fixture()),
                         [](const ::testing::TestParamInfo<std::string>& version) {
                             return version.index == 0 ? std::string("psf1") : std::string("psf2");
                         });

TEST(PsfFont, Psf1With512GlyphsReadsTheTableAfterAllOfThem) {
    std::string bytes = {0x36, 0x04, 0x03, 0x10};
    bytes += glyph_bytes(512);
    append_u16(&bytes, 0xFFFF);
    append_u16(&bytes, 0x263A);
    append_u16(&bytes, 0xFFFF);
    for (int glyph = 2; glyph < 512; ++glyph) {
        append_u16(&bytes, 0xFFFF);
    }
    psf_font font;
    std::string error;
    ASSERT_TRUE(parse_psf_font(bytes, &font, &error)) << error;
    EXPECT_EQ(font.glyphs.size(), 512u);
    ASSERT_NE(find_glyph(font, 0x263A), nullptr);
    EXPECT_EQ((*find_glyph(font, 0x263A))[0], 2);
}

struct bad_font_case {
    const char* what;
    std::string bytes;
    const char* message;
};

class BadFont : public ::testing::TestWithParam<bad_font_case> {};

TEST_P(BadFont, IsRefusedSayingWhy) {
    psf_font font;
    std::string error;
    EXPECT_FALSE(parse_psf_font(GetParam().bytes, &font, &error)) << GetParam().what;
    EXPECT_EQ(error, GetParam().message) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFont,
    ::testing::Values(
        bad_font_case{"no magic", "hello", "not a PSF font"},
        bad_font_case{"8 x 14", psf1_fixture(0x02, 14), "the font's glyphs are not 16 pixels high"},
        bad_font_case{"PSF 1 without a table", psf1_fixture(0x00), "the font has no Unicode table"},
        bad_font_case{"PSF 1 table cut", psf1_fixture().substr(0, 4 + 256 * 16 + 20),
                      "the font's Unicode table ends early"},
        bad_font_case{"PSF 1 glyphs cut", psf1_fixture().substr(0, 100),
                      "the font file ends inside its glyphs"},
        bad_font_case{"PSF 2, 9 wide", psf2_fixture(9), "the font's glyphs are not 8 x 16 pixels"},
        bad_font_case{"PSF 2 header cut", psf2_fixture().substr(0, 20),
                      "the font file ends inside its header"},
        bad_font_case{"PSF 2 glyphs cut", psf2_fixture().substr(0, 36 + 40),
                      "the font file ends inside its glyphs"},
        bad_font_case{"PSF 2 broken UTF-8",
                      psf2_fixture(8,
                                   "A\xFF\xC3"
                                   "A\xFF\xFF"),
                      "the font's Unicode table holds a malformed UTF-8 character"},
        bad_font_case{"PSF 2 table cut", psf2_fixture(8, "A\xFF"),
                      "the font's Unicode table ends early"}));

TEST(PsfFont, LoadsGzipAndPlainFilesAndNamesAFileThatFails) {
    const std::string stem =
        (std::filesystem::temp_directory_path() / ("psf_font_test." + std::to_string(getpid())))
            .string();
    const std::string packed = stem + ".psf.gz";
    const std::string plain = stem + ".psf";
    const std::string bytes = psf1_fixture();
    gzFile out = gzopen(packed.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size())),
              static_cast<int>(bytes.size()));
    gzclose(out);
    FILE* file = std::fopen(plain.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, 100, file);  // cut inside the glyphs
    std::fclose(file);

    psf_font font;
    std::string error;
    ASSERT_TRUE(load_psf_font(packed, &font, &error)) << error;
    EXPECT_NE(find_glyph(font, U'A'), nullptr);
    EXPECT_FALSE(load_psf_font(plain, &font, &error));
    EXPECT_EQ(error, "font \"" + plain + "\": the font file ends inside its glyphs");
    EXPECT_FALSE(load_psf_font(plain + ".missing", &font, &error));
    EXPECT_EQ(error, "cannot open the font \"" + plain + ".missing\"");
    std::filesystem::remove(packed);
    std::filesystem::remove(plain);
}

}  // namespace
