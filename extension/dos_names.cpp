// Conversions between disc identifiers, DOS's 11-byte names and text.
#include "extension/dos_names.h"

#include "console/keyboard.h"

namespace cdx {

constexpr char NAME_PAD = ' ';
constexpr char EXTENSION_DOT = '.';
constexpr char VERSION_MARK = ';';
constexpr uint8_t FIRST_NAME_CHARACTER = 0x21;
constexpr uint8_t DELETE_CHARACTER = 0x7F;
constexpr char REFUSED_IN_NAMES[] = "\"*+,./:;<=>?[\\]|";

// Characters DOS refuses in a file name.
static bool is_name_character(uint8_t c) {
    if (c < FIRST_NAME_CHARACTER || c == DELETE_CHARACTER) {
        return false;
    }
    for (char refused : REFUSED_IN_NAMES) {
        if (refused != 0 && c == uint8_t(refused)) {
            return false;
        }
    }
    return true;
}

static void blank_fcb(char fcb[FCB_NAME_SIZE]) {
    for (uint8_t at = 0; at < FCB_NAME_SIZE; ++at) {
        fcb[at] = NAME_PAD;
    }
}

// Fills one part (name or extension) of the 11-byte form from text; a
// wildcard '*' fills the rest of the part. False when the part is too long
// or holds a character DOS refuses.
static bool fill_part(const uint8_t* text, uint8_t length, char* part, uint8_t size,
                      bool wildcards) {
    for (uint8_t at = 0; at < length; ++at) {
        uint8_t c = text[at];
        if (wildcards && c == uint8_t(WILDCARD_REST)) {
            for (uint8_t rest = at; rest < size; ++rest) {
                part[rest] = WILDCARD_ONE;
            }
            return true;
        }
        bool allowed = is_name_character(c) || (wildcards && c == uint8_t(WILDCARD_ONE));
        if (at >= size || !allowed) {
            return false;
        }
        part[at] = char(console::to_upper_ascii(c));
    }
    return true;
}

// Splits name.ext and fills both parts; a name needs at least one
// character, and one dot at most.
static bool split_into_fcb(const uint8_t* text, uint8_t length, char fcb[FCB_NAME_SIZE],
                           bool wildcards) {
    blank_fcb(fcb);
    uint8_t dot = length;
    for (uint8_t at = 0; at < length; ++at) {
        if (text[at] == uint8_t(EXTENSION_DOT)) {
            if (dot != length) {
                return false;
            }
            dot = at;
        }
    }
    if (dot == 0) {
        return false;
    }
    uint8_t extension_length = dot < length ? uint8_t(length - dot - 1) : 0;
    return fill_part(text, dot, fcb, FCB_BASE_SIZE, wildcards) &&
           fill_part(text + dot + 1, extension_length, fcb + FCB_BASE_SIZE,
                     FCB_NAME_SIZE - FCB_BASE_SIZE, wildcards);
}

bool disc_name_to_fcb(const uint8_t* identifier, uint8_t length, char fcb[FCB_NAME_SIZE]) {
    uint8_t used = 0;
    while (used < length && identifier[used] != uint8_t(VERSION_MARK)) {
        ++used;
    }
    if (used > 0 && identifier[used - 1] == uint8_t(EXTENSION_DOT)) {
        --used;
    }
    return split_into_fcb(identifier, used, fcb, false);
}

bool text_to_fcb(const char* text, uint8_t length, char fcb[FCB_NAME_SIZE]) {
    return split_into_fcb(reinterpret_cast<const uint8_t*>(text), length, fcb, true);
}

void fcb_to_text(const char fcb[FCB_NAME_SIZE], char text[TEXT_NAME_SIZE]) {
    uint8_t used = 0;
    for (uint8_t at = 0; at < FCB_BASE_SIZE && fcb[at] != NAME_PAD; ++at) {
        text[used++] = fcb[at];
    }
    if (fcb[FCB_BASE_SIZE] != NAME_PAD) {
        text[used++] = EXTENSION_DOT;
        for (uint8_t at = FCB_BASE_SIZE; at < FCB_NAME_SIZE && fcb[at] != NAME_PAD; ++at) {
            text[used++] = fcb[at];
        }
    }
    text[used] = 0;
}

bool fcb_matches(const char pattern[FCB_NAME_SIZE], const char name[FCB_NAME_SIZE]) {
    for (uint8_t at = 0; at < FCB_NAME_SIZE; ++at) {
        if (pattern[at] != WILDCARD_ONE && pattern[at] != name[at]) {
            return false;
        }
    }
    return true;
}

}  // namespace cdx
