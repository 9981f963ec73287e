// Skipping the FreeDOS marks in front of a configuration keyword.
#include "startup/config_prefix.h"

namespace startup {

namespace {

constexpr char NO_ASK_MARK = '!';
constexpr char MENU_MARK = '?';

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

size_t config_prefix_length(const char* line, size_t length) {
    size_t position = 0;
    if (position < length && line[position] == NO_ASK_MARK) {
        ++position;
    }
    size_t digits_end = position;
    while (digits_end < length && is_digit(line[digits_end])) {
        ++digits_end;
    }
    if (digits_end < length && line[digits_end] == MENU_MARK) {
        return digits_end + 1;
    }
    return position;
}

bool prefix_is_conditional(const char* line, size_t prefix_length) {
    return prefix_length > 1 || (prefix_length == 1 && line[0] != NO_ASK_MARK);
}

}  // namespace startup
