// String helpers over byte buffers: length, copy, line-end expansion and the
// case-blind comparison the startup-file code is built on.
#include "console/text.h"

namespace console {

namespace {

constexpr uint8_t UPPER_A = 'A';
constexpr uint8_t LETTER_COUNT = 26;
constexpr uint8_t CASE_OFFSET = 'a' - 'A';

// A-Z to a-z; every other byte, including those from 0x80 on, as it is.
inline uint8_t fold_case(char c) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if (static_cast<uint8_t>(byte - UPPER_A) < LETTER_COUNT) {
        return static_cast<uint8_t>(byte + CASE_OFFSET);
    }
    return byte;
}

}  // namespace

size_t text_length(const char* text) {
    size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}

size_t copy_bytes(char* destination, const char* source, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        destination[i] = source[i];
    }
    destination[length] = '\0';
    return length;
}

size_t expand_line_ends(const char* source, size_t length, char* out, size_t capacity,
                        size_t* produced) {
    size_t taken = 0;
    size_t put = 0;
    while (taken < length) {
        const char c = source[taken];
        if (c == LINE_FEED) {
            if (capacity - put < 2) {
                break;
            }
            out[put++] = CARRIAGE_RETURN;
        } else if (put == capacity) {
            break;
        }
        out[put++] = c;
        ++taken;
    }
    *produced = put;
    return taken;
}

bool matches_at(const char* line, size_t line_length, size_t position, const char* pattern,
                size_t count) {
    if (position > line_length || line_length - position < count) {
        return false;
    }
    const char* at = line + position;
    for (size_t i = 0; i < count; ++i) {
        if (fold_case(at[i]) != fold_case(pattern[i])) {
            return false;
        }
    }
    return true;
}

bool begins_with(const char* line, size_t line_length, const char* pattern, size_t count) {
    return matches_at(line, line_length, 0, pattern, count);
}

// Patterns whose first byte find_first folds once per call; more are
// compared without that shortcut.
constexpr size_t FOLDED_FIRSTS = 8;

size_t find_first(const char* line, size_t line_length, size_t from, const pattern* patterns,
                  size_t pattern_count, size_t* which) {
    uint8_t firsts[FOLDED_FIRSTS];
    for (size_t p = 0; p < pattern_count && p < FOLDED_FIRSTS; ++p) {
        firsts[p] = patterns[p].length != 0 ? fold_case(patterns[p].text[0]) : 0;
    }
    for (size_t position = from; position <= line_length; ++position) {
        const uint8_t here = position < line_length ? fold_case(line[position]) : 0;
        for (size_t p = 0; p < pattern_count; ++p) {
            const pattern& candidate = patterns[p];
            // The first byte decides most positions without a full compare.
            const uint8_t first = p < FOLDED_FIRSTS
                                      ? firsts[p]
                                      : (candidate.length != 0 ? fold_case(candidate.text[0]) : 0);
            if (candidate.length != 0 && (position == line_length || first != here)) {
                continue;
            }
            if (matches_at(line, line_length, position, candidate.text, candidate.length)) {
                if (which != nullptr) {
                    *which = p;
                }
                return position;
            }
        }
    }
    return NOT_FOUND;
}

}  // namespace console
