// The font files are found when the build is configured; ZK_SCREEN_FONTS
// lists them, separated by colons, in the order they are searched.
#include "pc/host/screenshot/screen_fonts.h"

namespace pc_host::screenshot {

namespace {

constexpr char FONT_LIST[] = ZK_SCREEN_FONTS;
constexpr char FONT_SEPARATOR = ':';

}  // namespace

bool load_screen_fonts(std::vector<psf_font>* fonts, std::string* error) {
    fonts->clear();
    const std::string list = FONT_LIST;
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(FONT_SEPARATOR, start);
        if (end == std::string::npos) {
            end = list.size();
        }
        psf_font font;
        if (!load_psf_font(list.substr(start, end - start), &font, error)) {
            return false;
        }
        fonts->push_back(std::move(font));
        start = end + 1;
    }
    return true;
}

}  // namespace pc_host::screenshot
