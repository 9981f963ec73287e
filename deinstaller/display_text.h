// A startup-file line as the review shows it on its row.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unhook {

// A shown line starts at column 0 and stays within the 80 columns.
constexpr size_t DISPLAY_COLUMNS = 80;
constexpr size_t DISPLAY_TEXT_SIZE = DISPLAY_COLUMNS + 1;

// What a byte that draws nothing sensible on the screen is shown as.
constexpr char TAB_GLYPH = ' ';
constexpr char CONTROL_GLYPH = '.';
constexpr uint8_t FIRST_PRINTABLE = 0x20;
constexpr uint8_t DELETE_CODE = 0x7F;

// The byte as shown: a tab as a blank, NUL and other control codes as '.'.
char screen_glyph(char byte);

// prefix (may be empty) and the line without its last character (normally
// the newline), each byte through screen_glyph, cut to DISPLAY_COLUMNS and
// NUL-terminated in out (DISPLAY_TEXT_SIZE bytes).
void make_display_text(const char* prefix, const char* line, size_t length, char* out);

}  // namespace unhook
