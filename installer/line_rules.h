// The rules both startup-file rewriters apply to a line: which lines are
// left alone, which are disabled, and the two-line REM form of a disabled
// line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/text.h"
#include "startup/dated_form.h"

namespace zkinst {

// The marker line written above every line the installer disables; the date
// stamp follows it directly.
constexpr char REM_MARKER[] = "REM *** By Torv ZK CD-ROM Installer ";
constexpr size_t REM_MARKER_LENGTH = sizeof(REM_MARKER) - 1;
// Ends the marker line and starts the disabled line.
constexpr char REM_LINE_START[] = "\nRem ";
constexpr size_t REM_LINE_START_LENGTH = sizeof(REM_LINE_START) - 1;
// A buffer that holds the REM form of the longest line a read gives, so a
// long line's REM form is never cut.
constexpr size_t REM_FORM_BUFFER_SIZE =
    startup::dated_form_size(REM_MARKER_LENGTH, REM_LINE_START_LENGTH);

// True when the line begins with "rem", "echo", "@" or "prompt" in any case.
// Only the very start counts: a blank before the word makes it false.
bool is_left_alone(const char* line, size_t length);

// Writes the REM form of the line (length bytes, at most LINE_MAX_CHARS)
// into out (REM_FORM_BUFFER_SIZE bytes): the marker, today's date stamp,
// "\nRem " and the old line with its line end, NUL-terminated. Returns its
// length.
size_t make_rem_form(const char* line, size_t length, char* out);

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

// True when the line is to be replaced by its REM form: it is not left
// alone, one of the rule's words occurs in it and, for the leftmost such
// word, one of that word's follow-ups occurs from there to the end of the
// line. Only the leftmost word is judged; the rest of the line is not.
bool needs_rem_form(const char* line, size_t length, const line_rule& rule);

}  // namespace zkinst
