// Making a line safe to draw: no control codes, no NUL, no run past column 79.
#include "deinstaller/display_text.h"

namespace unhook {

namespace {

constexpr char TAB = '\t';

}  // namespace

char screen_glyph(char byte) {
    const auto code = static_cast<uint8_t>(byte);
    if (byte == TAB) {
        return TAB_GLYPH;
    }
    if (code < FIRST_PRINTABLE || code == DELETE_CODE) {
        return CONTROL_GLYPH;
    }
    return byte;
}

void make_display_text(const char* prefix, const char* line, size_t length, char* out) {
    size_t used = 0;
    for (; prefix[used] != '\0' && used < DISPLAY_COLUMNS; ++used) {
        out[used] = screen_glyph(prefix[used]);
    }
    const size_t shown = length > 0 ? length - 1 : 0;
    for (size_t i = 0; i < shown && used < DISPLAY_COLUMNS; ++i) {
        out[used++] = screen_glyph(line[i]);
    }
    out[used] = '\0';
}

}  // namespace unhook
