// DOS file and device names: the one rule for the characters a name may
// hold, and 8.3 names in their two forms, the 11-byte blank-padded form DOS
// keeps in directory entries and search blocks ("README  TXT") and the
// text form of a path component or a found file ("README.TXT").
#pragma once

#include <cstdint>

namespace dosabi {

constexpr uint8_t FCB_NAME_SIZE = 11;  // 8 of name, 3 of extension
constexpr uint8_t FCB_BASE_SIZE = 8;
constexpr uint8_t TEXT_NAME_SIZE = 13;  // "NAMENAME.EXT" and its NUL
constexpr char WILDCARD_ONE = '?';
constexpr char WILDCARD_REST = '*';

// The characters DOS refuses in a file or device name besides the blank
// and the control characters: those of the filename character table DOS
// hands out (INT 21h 6505h), and the two wildcards, which match names but
// are none.
constexpr char REFUSED_IN_NAMES[] = ".\"/\\[]:|<>+=;,*?";
constexpr uint8_t FIRST_NAME_CHARACTER = 0x21;  // below it: the blank, control characters

// True when DOS takes c in a name (letters of either case, digits, the
// other punctuation, and every character above 7Fh).
constexpr bool is_name_character(uint8_t c) {
    if (c < FIRST_NAME_CHARACTER) {
        return false;
    }
    for (const char refused : REFUSED_IN_NAMES) {
        if (refused != 0 && c == static_cast<uint8_t>(refused)) {
            return false;
        }
    }
    return true;
}

// A name ("name" or "name.ext", any case) in the 11-byte form, upper case.
// False when it has no 8.3 form (no name before the dot, a part too long,
// two dots, a character DOS refuses).
bool name_to_fcb(const char* text, uint8_t length, char fcb[FCB_NAME_SIZE]);

// The same for a search pattern, which may also hold the wildcards: '*'
// fills the rest of its part with '?'.
bool pattern_to_fcb(const char* text, uint8_t length, char fcb[FCB_NAME_SIZE]);

// "NAME.EXT" (no dot without an extension), NUL-terminated.
void fcb_to_text(const char fcb[FCB_NAME_SIZE], char text[TEXT_NAME_SIZE]);

// True when the name fits the pattern, '?' standing for any one character
// (a blank included, so "A?" finds "A").
bool fcb_matches(const char pattern[FCB_NAME_SIZE], const char name[FCB_NAME_SIZE]);

}  // namespace dosabi
