// Which startup-file lines a review asks about, and how many matches they hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/text.h"

namespace unhook {

// A review's rule. A line that begins with one of the never prefixes has no
// match. Otherwise, when scan prefixes are given, only a line that begins
// with one of them is scanned; without them every line is. A scanned line
// counts one match for each position at which one of the patterns begins.
struct match_rule {
    const console::pattern* never_prefixes;
    uint8_t never_prefix_count;
    const console::pattern* scan_prefixes;  // nullptr: every other line is scanned
    uint8_t scan_prefix_count;
    const console::pattern* patterns;
    uint8_t pattern_count;
    // The line is judged from behind FreeDOS's "!" and menu marks
    // ("12?DEVICE=...").
    bool after_config_marks;
    // A further rule whose matches add to these (nullptr: none).
    const match_rule* also;
    // When given, a pattern counts only where one of these follows it
    // later in the line ("DEVLOAD ... /D:").
    const console::pattern* followed_by;
    uint8_t followed_by_count;
};

// The matches in one line of `length` bytes (NUL bytes are data).
uint16_t count_line_matches(const match_rule& rule, const char* line, size_t length);

}  // namespace unhook
