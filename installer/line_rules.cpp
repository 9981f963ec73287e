// The line rules shared by both rewriters.
#include "installer/line_rules.h"

#include "console/text.h"
#include "startup/count_of.h"
#include "startup/line_prefix.h"

namespace zkinst {

namespace {

constexpr console::pattern LEFT_ALONE_PREFIXES[] = {
    {"rem", 3},
    {"echo", 4},
    {"@", 1},
    {"prompt", 6},
};

}  // namespace

bool is_left_alone(const char* line, size_t length) {
    return startup::begins_with_any(line, length, LEFT_ALONE_PREFIXES,
                                    startup::count_of(LEFT_ALONE_PREFIXES));
}

size_t make_rem_form(const char* line, size_t length, char* out) {
    return startup::make_dated_form(REM_MARKER, REM_LINE_START, line, length, out);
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
