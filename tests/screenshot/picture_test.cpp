// A small dump of our own drawn with the console fonts: the picture's size,
// colours, glyphs, blinking cells and the cursor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "pc/host/screenshot/png_file.h"
#include "pc/host/screenshot/screen_fonts.h"
#include "pc/host/screenshot/text_mode_picture.h"
#include "tests/screenshot/dump_fixture.h"

namespace {

using namespace pc_host::screenshot;
using screenshot_test::dump_fixture;

constexpr uint8_t BLACK = 0, BLUE = 1, RED = 4, LIGHT_GREY = 7, WHITE = 15, YELLOW = 14;

class PictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(load_screen_fonts(&fonts, &error)) << error;
    }

    text_mode_picture draw(const dump_fixture& dump) {
        text_screen screen;
        std::string error;
        EXPECT_TRUE(parse_screen_dump(dump.text(), &screen, &error)) << error;
        return draw_text_screen(screen, fonts);
    }

    // The colours of one cell's scan line, 9 dots.
    static std::vector<uint8_t> cell_line(const text_mode_picture& picture, int row, int column,
                                          int line) {
        std::vector<uint8_t> dots;
        for (int dot = 0; dot < CELL_WIDTH; ++dot) {
            dots.push_back(picture.at(column * CELL_WIDTH + dot, row * CELL_HEIGHT + line));
        }
        return dots;
    }

    // The glyph's eight dots of a line in two colours, then the ninth.
    static std::vector<uint8_t> glyph_line(const glyph_rows& glyph, int line, uint8_t foreground,
                                           uint8_t background, uint8_t ninth) {
        std::vector<uint8_t> dots;
        for (int dot = 0; dot < GLYPH_WIDTH; ++dot) {
            dots.push_back((glyph[line] & (0x80 >> dot)) ? foreground : background);
        }
        dots.push_back(ninth);
        return dots;
    }

    const glyph_rows& font_glyph(char32_t character) {
        for (const psf_font& font : fonts) {
            if (const glyph_rows* glyph = find_glyph(font, character)) {
                return *glyph;
            }
        }
        ADD_FAILURE() << "no font has U+" << std::hex << static_cast<unsigned>(character);
        static const glyph_rows blank{};
        return blank;
    }

    std::vector<psf_font> fonts;
};

TEST_F(PictureTest, IsTheVgaTextModeSize) {
    const text_mode_picture picture = draw(dump_fixture());
    EXPECT_EQ(PICTURE_WIDTH, 720);
    EXPECT_EQ(PICTURE_HEIGHT, 400);
    EXPECT_EQ(picture.colours.size(), 720u * 400u);
    const rgb_image image = to_rgb(picture);
    EXPECT_EQ(image.width, 720);
    EXPECT_EQ(image.height, 400);
}

TEST_F(PictureTest, CellsShowTheirGlyphInForegroundOnBackground) {
    dump_fixture dump;
    dump.put(0, 0, 'A', 0x1E);  // yellow on blue
    dump.put(24, 79, 'Z', 0x07);
    const text_mode_picture picture = draw(dump);
    for (int line = 0; line < CELL_HEIGHT; ++line) {
        EXPECT_EQ(cell_line(picture, 0, 0, line),
                  glyph_line(font_glyph(U'A'), line, YELLOW, BLUE, BLUE))
            << "line " << line;
        EXPECT_EQ(cell_line(picture, 24, 79, line),
                  glyph_line(font_glyph(U'Z'), line, LIGHT_GREY, BLACK, BLACK))
            << "line " << line;
    }
    // Its neighbour keeps the blank's black.
    EXPECT_EQ(cell_line(picture, 0, 1, 6), std::vector<uint8_t>(CELL_WIDTH, BLACK));
    EXPECT_EQ(TEXT_PALETTE[YELLOW], (rgb{0xFF, 0xFF, 0x55}));
    EXPECT_EQ(TEXT_PALETTE[BLUE], (rgb{0x00, 0x00, 0xAA}));
    EXPECT_EQ(TEXT_PALETTE[6], (rgb{0xAA, 0x55, 0x00}));  // brown
}

TEST_F(PictureTest, BlinkingCellsShowTheirVisiblePhaseOnTheUnbrightenedBackground) {
    dump_fixture dump;
    dump.put(12, 40, 'X', 0x87);  // blinking light grey, as unhook's line under review
    dump.put(12, 41, 'X', 0xCF);  // blinking white on red: bit 7 does not brighten red
    const text_mode_picture picture = draw(dump);
    for (int line = 0; line < CELL_HEIGHT; ++line) {
        EXPECT_EQ(cell_line(picture, 12, 40, line),
                  glyph_line(font_glyph(U'X'), line, LIGHT_GREY, BLACK, BLACK));
        EXPECT_EQ(cell_line(picture, 12, 41, line),
                  glyph_line(font_glyph(U'X'), line, WHITE, RED, RED));
    }
}

TEST_F(PictureTest, LineDrawingBytesJoinAcrossTheNinthColumn) {
    // 0xC4 is a box line (C0-DF), 0xB3 and 0xBA are not in that range.
    dump_fixture dump;
    dump.put(5, 10, 0xC4, 0x07);  // ─
    dump.put(5, 11, 0xC9, 0x07);  // ╔
    dump.put(5, 12, 0xBA, 0x07);  // ║
    const text_mode_picture picture = draw(dump);
    const glyph_rows& horizontal = font_glyph(0x2500);
    const glyph_rows& corner = font_glyph(0x2554);
    const glyph_rows& vertical = font_glyph(0x2551);
    bool horizontal_reaches_the_ninth_dot = false;
    for (int line = 0; line < CELL_HEIGHT; ++line) {
        const bool eighth = horizontal[line] & 0x01;
        horizontal_reaches_the_ninth_dot |= eighth;
        EXPECT_EQ(cell_line(picture, 5, 10, line),
                  glyph_line(horizontal, line, LIGHT_GREY, BLACK, eighth ? LIGHT_GREY : BLACK));
        EXPECT_EQ(cell_line(picture, 5, 11, line),
                  glyph_line(corner, line, LIGHT_GREY, BLACK,
                             (corner[line] & 0x01) ? LIGHT_GREY : BLACK));
        EXPECT_EQ(cell_line(picture, 5, 12, line),
                  glyph_line(vertical, line, LIGHT_GREY, BLACK, BLACK));
    }
    EXPECT_TRUE(horizontal_reaches_the_ninth_dot);
    EXPECT_NE(horizontal, vertical);
    EXPECT_NE(corner, horizontal);
}

TEST_F(PictureTest, EveryCodePageByteHasItsGlyphInTheFonts) {
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_NE(find_cell_glyph(fonts, static_cast<uint8_t>(byte)), nullptr)
            << "byte " << std::hex << byte;
    }
    // The pointers 10h and 11h differ, so a look-alike is not one blank.
    EXPECT_NE(*find_cell_glyph(fonts, 0x10), *find_cell_glyph(fonts, 0x11));
    EXPECT_EQ(*find_cell_glyph(fonts, 0xFF), *find_cell_glyph(fonts, ' '));
}

struct cursor_case {
    const char* line;
    bool drawn;
};

class CursorTest : public PictureTest, public ::testing::WithParamInterface<cursor_case> {};

TEST_P(CursorTest, IsAnUnderlineInTheCellsForegroundWhereShown) {
    dump_fixture dump;
    dump.put(3, 7, ' ', 0x1E);
    dump.cursor_line = GetParam().line;
    const text_mode_picture picture = draw(dump);
    const std::vector<uint8_t> underline(CELL_WIDTH, GetParam().drawn ? YELLOW : BLUE);
    EXPECT_EQ(cell_line(picture, 3, 7, 13), underline);
    EXPECT_EQ(cell_line(picture, 3, 7, 14), underline);
    EXPECT_EQ(cell_line(picture, 3, 7, 12), std::vector<uint8_t>(CELL_WIDTH, BLUE));
    EXPECT_EQ(cell_line(picture, 3, 7, 15), std::vector<uint8_t>(CELL_WIDTH, BLUE));
    int yellow_pixels = 0;
    for (uint8_t colour : picture.colours) {
        yellow_pixels += colour == YELLOW;
    }
    EXPECT_EQ(yellow_pixels, GetParam().drawn ? 2 * CELL_WIDTH : 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, CursorTest,
                         ::testing::Values(cursor_case{"cursor 3 7 shown\n", true},
                                           cursor_case{"cursor 3 7 hidden\n", false},
                                           cursor_case{"cursor 3 80 shown\n", false},
                                           cursor_case{"cursor 25 7 shown\n", false}));

TEST_F(PictureTest, PngFileHoldsThePictureExactly) {
    dump_fixture dump;
    dump.put(0, 0, 0xC9, 0x4E);
    dump.put(24, 79, 'q', 0x8F);
    dump.cursor_line = "cursor 10 10 shown\n";
    const text_mode_picture picture = draw(dump);
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("picture_test." + std::to_string(getpid()) + ".png"))
                                 .string();
    std::string error;
    ASSERT_TRUE(write_png(picture, file, &error)) << error;
    rgb_image read;
    ASSERT_TRUE(read_png(file, &read, &error)) << error;
    std::filesystem::remove(file);
    const rgb_image drawn = to_rgb(picture);
    EXPECT_EQ(read.width, 720);
    EXPECT_EQ(read.height, 400);
    EXPECT_TRUE(read.pixels == drawn.pixels);
    EXPECT_EQ(read.pixels[0], TEXT_PALETTE[RED]);  // the corner's background

    EXPECT_FALSE(write_png(picture, "/no/such/folder/x.png", &error));
    EXPECT_EQ(error.rfind("cannot write \"/no/such/folder/x.png\": ", 0), 0u) << error;
    EXPECT_FALSE(read_png("/no/such/folder/x.png", &read, &error));
    EXPECT_EQ(error.rfind("cannot read \"/no/such/folder/x.png\": ", 0), 0u) << error;
}

}  // namespace
