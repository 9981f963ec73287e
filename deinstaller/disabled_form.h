// The two lines that take the place of a line the user disables.
#pragma once

#include <cstddef>

#include "console/clock.h"
#include "console/text_file.h"

namespace unhook {

// "Rem " in front of the line itself.
constexpr const char REM_PREFIX[] = "Rem ";
constexpr size_t REM_PREFIX_LENGTH = sizeof(REM_PREFIX) - 1;
// Closes the remark line, before its newline.
constexpr const char REMARK_TAIL[] = " *\n";
constexpr size_t REMARK_TAIL_LENGTH = sizeof(REMARK_TAIL) - 1;
constexpr size_t LONGEST_HEAD = 14;  // "Rem * By Torv "

// The longest output text: the head, a 10-character date stamp, " *", the
// newline, "Rem " and a 255-character line.
constexpr size_t OUTPUT_TEXT_SIZE = LONGEST_HEAD + (console::DATE_STAMP_SIZE - 1) +
                                    REMARK_TAIL_LENGTH + REM_PREFIX_LENGTH +
                                    console::LINE_MAX_CHARS + 1;
static_assert(OUTPUT_TEXT_SIZE >= 287);

// head, today's date stamp, " *", a newline, "Rem " and the line byte for
// byte (tabs, NUL bytes and its newline kept) into out (OUTPUT_TEXT_SIZE
// bytes). Returns the length; the result is not NUL-terminated.
size_t make_disabled_form(const char* head, const char* line, size_t length, char* out);

}  // namespace unhook
