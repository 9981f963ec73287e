// Conversions between DOS names as text and in their 11-byte form.
#include "dosabi/dos_names.h"

#include "console/keyboard.h"

namespace dosabi {

namespace {

constexpr char NAME_PAD = ' ';
constexpr char EXTENSION_DOT = '.';

void blank_fcb(char fcb[FCB_NAME_SIZE]) {
    for (uint8_t at = 0; at < FCB_NAME_SIZE; ++at) {
        fcb[at] = NAME_PAD;
    }
}

// Fills one part (name or extension) of the 11-byte form from text; with
// wildcards, '*' fills the rest of the part. False when the part is too
// long or holds a character DOS refuses.
bool fill_part(const char* text, uint8_t length, char* part, uint8_t size, bool wildcards) {
    for (uint8_t at = 0; at < length; ++at) {
        const uint8_t c = static_cast<uint8_t>(text[at]);
        if (wildcards && c == static_cast<uint8_t>(WILDCARD_REST)) {
            for (uint8_t rest = at; rest < size; ++rest) {
                part[rest] = WILDCARD_ONE;
            }
            return true;
        }
        const bool allowed =
            is_name_character(c) || (wildcards && c == static_cast<uint8_t>(WILDCARD_ONE));
        if (at >= size || !allowed) {
            return false;
        }
        part[at] = static_cast<char>(console::to_upper_ascii(c));
    }
    return true;
}

// Splits name.ext and fills both parts; a name needs at least one
// character, and one dot at most.
bool split_into_fcb(const char* text, uint8_t length, char fcb[FCB_NAME_SIZE], bool wildcards) {
    blank_fcb(fcb);
    uint8_t dot = length;
    for (uint8_t at = 0; at < length; ++at) {
        if (text[at] == EXTENSION_DOT) {
            if (dot != length) {
                return false;
            }
            dot = at;
        }
    }
    if (dot == 0) {
        return false;
    }
    const uint8_t extension_length = dot < length ? static_cast<uint8_t>(length - dot - 1) : 0;
    return fill_part(text, dot, fcb, FCB_BASE_SIZE, wildcards) &&
           fill_part(text + dot + 1, extension_length, fcb + FCB_BASE_SIZE,
                     FCB_NAME_SIZE - FCB_BASE_SIZE, wildcards);
}

}  // namespace

bool name_to_fcb(const char* text, uint8_t length, char fcb[FCB_NAME_SIZE]) {
    return split_into_fcb(text, length, fcb, false);
}

bool pattern_to_fcb(const char* text, uint8_t length, char fcb[FCB_NAME_SIZE]) {
    return split_into_fcb(text, length, fcb, true);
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

}  // namespace dosabi
