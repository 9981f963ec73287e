// DOS file names in the three forms the extension handles: the disc's
// identifiers ("README.TXT;1"), the 11-byte blank-padded form DOS keeps in
// directory entries and search blocks ("README  TXT"), and the text form
// of a path component or a found file ("README.TXT").
#pragma once

#include <cstdint>

namespace cdx {

constexpr uint8_t FCB_NAME_SIZE = 11;  // 8 of name, 3 of extension
constexpr uint8_t FCB_BASE_SIZE = 8;
constexpr uint8_t TEXT_NAME_SIZE = 13;  // "NAMENAME.EXT" and its NUL
constexpr char WILDCARD_ONE = '?';
constexpr char WILDCARD_REST = '*';

// The DOS name of a disc identifier: the version (";1") and a trailing dot
// dropped, upper case. False when it has no 8.3 form (too long, two dots,
// a character DOS does not take in names).
bool disc_name_to_fcb(const uint8_t* identifier, uint8_t length, char fcb[FCB_NAME_SIZE]);

// A path component (or search pattern) in the 11-byte form; '*' fills its
// part with '?'. False when it has no 8.3 form.
bool text_to_fcb(const char* text, uint8_t length, char fcb[FCB_NAME_SIZE]);

// "NAME.EXT" (no dot without an extension), NUL-terminated.
void fcb_to_text(const char fcb[FCB_NAME_SIZE], char text[TEXT_NAME_SIZE]);

// True when the name fits the pattern, '?' standing for any one character
// (a blank included, so "A?" finds "A").
bool fcb_matches(const char pattern[FCB_NAME_SIZE], const char name[FCB_NAME_SIZE]);

}  // namespace cdx
