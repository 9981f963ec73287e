// A small printf-style formatter for the few formats the programs print.
//
// Conversions: %c, %d, %u, %x, %X, %s and %%, each with an optional width and
// precision ("%2.0d", "%4d", "%2.2d"). Right-aligned with blanks; a
// precision on a number gives its least count of digits, and a value of 0
// with precision 0 gives no digit at all, as printf does. The flags '-' (left
// align) and '0' (zero fill when no precision is given) work as in printf.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

struct format_arg {
    constexpr format_arg(int32_t v) : number(v), text(nullptr) {}
    constexpr format_arg(uint32_t v) : number(static_cast<int32_t>(v)), text(nullptr) {}
    constexpr format_arg(int16_t v) : number(v), text(nullptr) {}
    constexpr format_arg(uint16_t v) : number(v), text(nullptr) {}
    constexpr format_arg(int8_t v) : number(v), text(nullptr) {}
    constexpr format_arg(uint8_t v) : number(v), text(nullptr) {}
    constexpr format_arg(char v) : number(static_cast<uint8_t>(v)), text(nullptr) {}
    constexpr format_arg(const char* t) : number(0), text(t) {}
    int32_t number;
    const char* text;
};

// Formats into out (capacity bytes, NUL-terminated, cut to fit); returns the
// length of the full result, which may exceed capacity - 1.
size_t format_into(char* out, size_t capacity, const char* format, const format_arg* args,
                   size_t arg_count);

// Where formatted text goes, piece by piece, so that a result of any length
// can stream out without a buffer to hold all of it.
struct format_sink {
    void (*write)(void* context, const char* data, size_t length);
    void* context;
};

// Formats to the sink; returns the length of the whole result.
size_t format_to(const format_sink& sink, const char* format, const format_arg* args,
                 size_t arg_count);

template <typename... Args>
size_t format_text(char* out, size_t capacity, const char* format, Args... args) {
    const format_arg list[sizeof...(Args) + 1] = {format_arg(args)..., format_arg(0)};
    return format_into(out, capacity, format, list, sizeof...(Args));
}

}  // namespace console
