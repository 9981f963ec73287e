// screenshot: a screen dump of the virtual PC as a PNG picture of the text
// mode, or a check that a PNG still shows what a dump does.
//
//   screenshot DUMP PNG              writes the picture
//   screenshot --compare DUMP PNG    exit 0 when PNG shows it, 1 when not
//
// Exit code 2 for a dump, font or PNG that cannot be read or written.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "pc/host/screenshot/png_file.h"
#include "pc/host/screenshot/screen_fonts.h"
#include "pc/host/screenshot/text_mode_picture.h"

namespace {

using namespace pc_host::screenshot;

constexpr int EXIT_SAME = 0;
constexpr int EXIT_DIFFERENT = 1;
constexpr int EXIT_FAILED = 2;

constexpr char USAGE[] =
    "usage: screenshot DUMP PNG\n"
    "       screenshot --compare DUMP PNG\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "screenshot: %s\n", message.c_str());
    return EXIT_FAILED;
}

bool read_file(const std::string& file, std::string* bytes) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    *bytes = text.str();
    return static_cast<bool>(in);
}

bool draw_dump(const std::string& dump_file, text_mode_picture* picture, std::string* error) {
    std::string dump;
    if (!read_file(dump_file, &dump)) {
        *error = "cannot read the dump \"" + dump_file + "\"";
        return false;
    }
    text_screen screen;
    if (!parse_screen_dump(dump, &screen, error)) {
        *error = "dump \"" + dump_file + "\", " + *error;
        return false;
    }
    std::vector<psf_font> fonts;
    if (!load_screen_fonts(&fonts, error)) {
        return false;
    }
    *picture = draw_text_screen(screen, fonts);
    return true;
}

// Tells where the PNG first departs from the picture.
int compare(const text_mode_picture& picture, const std::string& png_file) {
    rgb_image stored;
    std::string error;
    if (!read_png(png_file, &stored, &error)) {
        return fail(error);
    }
    const rgb_image drawn = to_rgb(picture);
    if (stored.width != drawn.width || stored.height != drawn.height) {
        std::printf("%s: %dx%d pixels, not %dx%d\n", png_file.c_str(), stored.width, stored.height,
                    drawn.width, drawn.height);
        return EXIT_DIFFERENT;
    }
    for (size_t i = 0; i < drawn.pixels.size(); ++i) {
        if (!(stored.pixels[i] == drawn.pixels[i])) {
            std::printf("%s: differs from the dump, first at pixel %zu,%zu (row %zu, column %zu)\n",
                        png_file.c_str(), i % drawn.width, i / drawn.width,
                        i / drawn.width / CELL_HEIGHT, i % drawn.width / CELL_WIDTH);
            return EXIT_DIFFERENT;
        }
    }
    return EXIT_SAME;
}

}  // namespace

int main(int argc, char** argv) {
    const bool comparing = argc == 4 && std::string(argv[1]) == "--compare";
    if (argc != 3 && !comparing) {
        std::fputs(USAGE, stderr);
        return EXIT_FAILED;
    }
    const std::string dump_file = argv[comparing ? 2 : 1];
    const std::string png_file = argv[comparing ? 3 : 2];
    text_mode_picture picture;
    std::string error;
    if (!draw_dump(dump_file, &picture, &error)) {
        return fail(error);
    }
    if (comparing) {
        return compare(picture, png_file);
    }
    return write_png(picture, png_file, &error) ? EXIT_SAME : fail(error);
}
