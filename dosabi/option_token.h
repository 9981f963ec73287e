// One option of a DOS command line, "/X" or "/X:value", split into its
// letter and value. Each program keeps its own letters and value rules; this
// only says whether the text has the form of an option at all.
#pragma once

#include <cstddef>

namespace dosabi {

constexpr char OPTION_MARK = '/';
constexpr char OPTION_VALUE_MARK = ':';

struct option_token {
    bool well_formed;  // "/X" or "/X:..." (the value may be empty)
    char letter;       // as written, not yet in upper case
    bool has_value;    // the ':' came
    const char* value;
    size_t value_length;
};

// The option of length characters at text.
inline option_token split_option(const char* text, size_t length) {
    constexpr size_t LETTER_AT = 1;
    constexpr size_t VALUE_MARK_AT = 2;
    constexpr size_t VALUE_AT = 3;
    option_token token = {false, '\0', false, text + length, 0};
    if (length <= LETTER_AT || text[0] != OPTION_MARK) {
        return token;
    }
    token.letter = text[LETTER_AT];
    token.has_value = length > VALUE_MARK_AT && text[VALUE_MARK_AT] == OPTION_VALUE_MARK;
    token.well_formed = length == VALUE_MARK_AT || token.has_value;
    if (token.has_value) {
        token.value = text + VALUE_AT;
        token.value_length = length - VALUE_AT;
    }
    return token;
}

}  // namespace dosabi
