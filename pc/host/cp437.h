// Code page 437, the character set of the PC's text mode, in Unicode.
#pragma once

#include <cstdint>

namespace pc_host::detail {

// The glyph the PC shows for a cell byte, including the control range
// (0x01 a smiling face, 0x0D a note, ...). 0x00 shows as a blank.
char32_t cp437_to_unicode(uint8_t byte);

// The byte of code page 437 whose glyph is this character; false when the
// code page has none. ASCII maps to itself.
bool unicode_to_cp437(char32_t character, uint8_t* byte);

// The UTF-8 bytes of a character into `out`; returns how many (1 to 4).
int encode_utf8(char32_t character, char (&out)[4]);

}  // namespace pc_host::detail
