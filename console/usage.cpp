// Finding "/?" among a command line's words.
#include "console/usage.h"

#include "console/text.h"
#include "pc/program.h"

namespace console {

namespace {

constexpr char BLANK = ' ';
constexpr char OPTION_MARK = '/';
constexpr char QUESTION_MARK = '?';

bool ends_word(char c) {
    return c == '\0' || is_blank(c);
}

}  // namespace

bool asks_for_usage(const char* options) {
    char before = BLANK;  // the start counts as a blank
    for (const char* at = options; *at != '\0'; before = *at++) {
        if (is_blank(before) && at[0] == OPTION_MARK && at[1] == QUESTION_MARK &&
            ends_word(at[2])) {
            return true;
        }
    }
    return false;
}

bool usage_requested() {
    char options[OPTIONS_SIZE];
    pc::program_options(options, sizeof options);
    return asks_for_usage(options);
}

}  // namespace console
