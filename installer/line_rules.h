// The rules both startup-file rewriters apply to a line: which lines are
// left alone, which are disabled, and the two-line REM form of a disabled
// line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/clock.h"
#include "console/text.h"
#include "console/text_file.h"

namespace zkinst {

// The marker line written above every line the installer disables; the date
// stamp follows it directly.
constexpr char REM_MARKER[] = "REM *** By Torv ZK CD-ROM Installer ";
constexpr size_t REM_MARKER_LENGTH = sizeof(REM_MARKER) - 1;
// Ends the marker line and starts the disabled line.
constexpr char REM_LINE_START[] = "\nRem ";
constexpr size_t REM_LINE_START_LENGTH = sizeof(REM_LINE_START) - 1;
// What a REM form adds at most in front of the old line: the marker, the
// longest date stamp and the start of the disabled line (51 bytes).
constexpr size_t REM_FORM_EXTRA_MAX =
    REM_MARKER_LENGTH + (console::DATE_STAMP_SIZE - 1) + REM_LINE_START_LENGTH;
// A buffer that holds the REM form of the longest line a read gives, so a
// long line's REM form is never cut.
constexpr size_t REM_FORM_BUFFER_SIZE = console::LINE_MAX_CHARS + REM_FORM_EXTRA_MAX + 1;

// True when the line begins with "rem", "echo", "@" or "prompt" in any case.
// Only the very start counts: a blank before the word makes it false.
bool is_left_alone(const char* line, size_t length);

// Turns the line in buffer (length bytes, at most LINE_MAX_CHARS; buffer of
// REM_FORM_BUFFER_SIZE) into its REM form: the marker, today's date stamp,
// "\nRem " and the old line with its line end. Returns the new length.
size_t make_rem_form(char* buffer, size_t length);

// What must follow a trigger word, from the word's own position on, for the
// line to be disabled. No patterns: the word alone disables the line.
struct follow_up {
    const console::pattern* patterns;
    uint8_t count;
};

// A rewriter's rule: the trigger words (the leftmost one found decides) and,
// for each word at the same index, what must follow it.
struct line_rule {
    const console::pattern* words;
    const follow_up* follow_ups;
    uint8_t word_count;
};

// The number of entries of a pattern or follow-up table.
template <typename Entry, size_t Count>
constexpr uint8_t count_of(const Entry (&)[Count]) {
    static_assert(Count <= UINT8_MAX, "a rule table holds at most 255 entries");
    return static_cast<uint8_t>(Count);
}

// True when the line is to be replaced by its REM form: it is not left
// alone, one of the rule's words occurs in it and, for the leftmost such
// word, one of that word's follow-ups occurs from there to the end of the
// line. Only the leftmost word is judged; the rest of the line is not.
bool needs_rem_form(const char* line, size_t length, const line_rule& rule);

}  // namespace zkinst
