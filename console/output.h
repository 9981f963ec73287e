// Flowing text through standard output (the DOS console, or its redirection).
#pragma once

#include <cstddef>

#include "console/format.h"

namespace console {

// Writes the NUL-terminated text to standard output as it is.
void print(const char* text);
// Writes exactly length bytes (NUL bytes included).
void print_bytes(const char* data, size_t length);
void print_formatted(const char* format, const format_arg* args, size_t arg_count);

template <typename... Args>
void print_format(const char* format, Args... args) {
    const format_arg list[sizeof...(Args) + 1] = {format_arg(args)..., format_arg(0)};
    print_formatted(format, list, sizeof...(Args));
}

}  // namespace console
