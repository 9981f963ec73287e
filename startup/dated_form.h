// The two lines that take a disabled line's place: a dated remark line and
// the line itself behind "Rem ". Each program has its own head and tail.
#pragma once

#include <cstddef>

#include "console/clock.h"
#include "console/text_file.h"

namespace startup {

// The bytes a dated form of a line of at most LINE_MAX_CHARS needs, with its
// terminating NUL, for a head and a tail of these lengths.
constexpr size_t dated_form_size(size_t head_length, size_t tail_length) {
    return head_length + (console::DATE_STAMP_SIZE - 1) + tail_length + console::LINE_MAX_CHARS + 1;
}

// Writes head, today's date stamp, tail and then the line byte for byte
// (tabs, NUL bytes and its line end kept) into out, which holds
// dated_form_size of the head and the tail. The result is NUL-terminated;
// returns its length.
size_t make_dated_form(const char* head, const char* tail, const char* line, size_t length,
                       char* out);

}  // namespace startup
