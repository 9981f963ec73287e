// The line rules shared by both rewriters.
#include "installer/line_rules.h"

#include "console/clock.h"
#include "console/text.h"

namespace zkinst {

namespace {

constexpr console::pattern LEFT_ALONE_PREFIXES[] = {
    {"rem", 3},
    {"echo", 4},
    {"@", 1},
    {"prompt", 6},
};

// Moves length bytes up by distance within one buffer, last byte first, so
// the bytes are not overwritten before they are moved.
void shift_up(char* buffer, size_t length, size_t distance) {
    for (size_t index = length; index > 0; --index) {
        buffer[index - 1 + distance] = buffer[index - 1];
    }
}

}  // namespace

bool is_left_alone(const char* line, size_t length) {
    for (const console::pattern& prefix : LEFT_ALONE_PREFIXES) {
        if (console::begins_with(line, length, prefix.text, prefix.length)) {
            return true;
        }
    }
    return false;
}

size_t make_rem_form(char* buffer, size_t length) {
    char stamp[console::DATE_STAMP_SIZE];
    console::make_date_stamp(stamp);
    const size_t stamp_length = console::text_length(stamp);
    const size_t extra = REM_MARKER_LENGTH + stamp_length + REM_LINE_START_LENGTH;

    shift_up(buffer, length, extra);
    size_t position = 0;
    for (size_t index = 0; index < REM_MARKER_LENGTH; ++index) {
        buffer[position++] = REM_MARKER[index];
    }
    for (size_t index = 0; index < stamp_length; ++index) {
        buffer[position++] = stamp[index];
    }
    for (size_t index = 0; index < REM_LINE_START_LENGTH; ++index) {
        buffer[position++] = REM_LINE_START[index];
    }
    buffer[extra + length] = '\0';
    return extra + length;
}

bool needs_rem_form(const char* line, size_t length, const line_rule& rule) {
    if (is_left_alone(line, length)) {
        return false;
    }
    size_t which = 0;
    const size_t word_position =
        console::find_first(line, length, 0, rule.words, rule.word_count, &which);
    if (word_position == console::NOT_FOUND) {
        return false;
    }
    const follow_up& needed = rule.follow_ups[which];
    if (needed.count == 0) {
        return true;
    }
    return console::find_first(line, length, word_position, needed.patterns, needed.count,
                               nullptr) != console::NOT_FOUND;
}

}  // namespace zkinst
