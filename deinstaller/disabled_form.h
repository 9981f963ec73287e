// The two lines that take the place of a line the user disables.
#pragma once

#include <cstddef>

#include "startup/dated_form.h"

namespace unhook {

// "Rem " in front of the line itself, also on the screen.
constexpr const char REM_PREFIX[] = "Rem ";
// Closes the remark line and starts the disabled line.
constexpr const char DISABLED_TAIL[] = " *\nRem ";
constexpr size_t DISABLED_TAIL_LENGTH = sizeof(DISABLED_TAIL) - 1;
constexpr size_t LONGEST_HEAD = 14;  // "Rem * By Torv "

// The longest output text: the head, a 10-character date stamp, " *", the
// newline, "Rem " and a 255-character line.
constexpr size_t OUTPUT_TEXT_SIZE = startup::dated_form_size(LONGEST_HEAD, DISABLED_TAIL_LENGTH);
static_assert(OUTPUT_TEXT_SIZE >= 287);

// head, today's date stamp, " *", a newline, "Rem " and the line byte for
// byte (tabs, NUL bytes and its newline kept) into out (OUTPUT_TEXT_SIZE
// bytes). Returns the length; the result is NUL-terminated.
size_t make_disabled_form(const char* head, const char* line, size_t length, char* out);

}  // namespace unhook
