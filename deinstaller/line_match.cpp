// Counting a review's matches in a line, position by position.
#include "deinstaller/line_match.h"

#include "startup/config_prefix.h"
#include "startup/line_prefix.h"

namespace unhook {

namespace {

bool is_scanned(const match_rule& rule, const char* line, size_t length) {
    if (startup::begins_with_any(line, length, rule.never_prefixes, rule.never_prefix_count)) {
        return false;
    }
    if (rule.scan_prefixes == nullptr) {
        return true;
    }
    return startup::begins_with_any(line, length, rule.scan_prefixes, rule.scan_prefix_count);
}

bool followed_as_required(const match_rule& rule, const char* line, size_t length,
                          size_t position) {
    return rule.followed_by == nullptr ||
           console::find_first(line, length, position, rule.followed_by, rule.followed_by_count,
                               nullptr) != console::NOT_FOUND;
}

bool pattern_begins_at(const match_rule& rule, const char* line, size_t length, size_t position) {
    for (uint8_t i = 0; i < rule.pattern_count; ++i) {
        const console::pattern& p = rule.patterns[i];
        if (console::matches_at(line, length, position, p.text, p.length) &&
            followed_as_required(rule, line, length, position + p.length)) {
            return true;
        }
    }
    return false;
}

}  // namespace

uint16_t count_line_matches(const match_rule& rule, const char* line, size_t length) {
    // A line holds at most 255 characters, so its count fits 16 bits.
    uint16_t matches = rule.also != nullptr ? count_line_matches(*rule.also, line, length) : 0;
    if (rule.after_config_marks) {
        const size_t marks = startup::config_prefix_length(line, length);
        line += marks;
        length -= marks;
    }
    if (!is_scanned(rule, line, length)) {
        return matches;
    }
    for (size_t position = 0; position < length; ++position) {
        if (pattern_begins_at(rule, line, length, position)) {
            ++matches;
        }
    }
    return matches;
}

}  // namespace unhook
