// A small printf-style formatter: %c %d %u %x %X %s %% with the flags '-'
// and '0', a width and a precision, over an array of arguments.
#include "console/format.h"

namespace console {

namespace {

constexpr char CONVERSION_MARK = '%';
constexpr char PRECISION_MARK = '.';
constexpr char FLAG_LEFT = '-';
constexpr char FLAG_ZERO = '0';
constexpr uint32_t DECIMAL = 10;
constexpr uint32_t HEXADECIMAL = 16;
// Widths and precisions beyond this are taken as this; no format of ours
// comes near it, and it keeps the arithmetic far from overflow.
constexpr uint32_t FIELD_LIMIT = 4096;
constexpr size_t MAX_DIGITS = 10;  // 4294967295
constexpr size_t CHUNK_SIZE = 64;

const char LOWER_DIGITS[] = "0123456789abcdef";
const char UPPER_DIGITS[] = "0123456789ABCDEF";

// Collects output in a small chunk and hands it to the sink when full.
struct writer {
    const format_sink& sink;
    size_t total;
    size_t used;
    char chunk[CHUNK_SIZE];
};

void flush(writer& w) {
    if (w.used != 0) {
        w.sink.write(w.sink.context, w.chunk, w.used);
        w.used = 0;
    }
}

void put(writer& w, char c) {
    if (w.used == CHUNK_SIZE) {
        flush(w);
    }
    w.chunk[w.used++] = c;
    ++w.total;
}

void put_repeated(writer& w, char c, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        put(w, c);
    }
}

void put_bytes(writer& w, const char* data, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        put(w, data[i]);
    }
}

struct field_layout {
    bool left;
    bool zero_pad;
    bool has_precision;
    uint32_t width;
    uint32_t precision;
};

uint32_t parse_count(const char*& at) {
    uint32_t value = 0;
    while (*at >= '0' && *at <= '9') {
        value = value * DECIMAL + static_cast<uint32_t>(*at - '0');
        if (value > FIELD_LIMIT) {
            value = FIELD_LIMIT;
        }
        ++at;
    }
    return value;
}

field_layout parse_field(const char*& at) {
    field_layout layout{false, false, false, 0, 0};
    for (;; ++at) {
        if (*at == FLAG_LEFT) {
            layout.left = true;
        } else if (*at == FLAG_ZERO) {
            layout.zero_pad = true;
        } else {
            break;
        }
    }
    layout.width = parse_count(at);
    if (*at == PRECISION_MARK) {
        ++at;
        layout.has_precision = true;
        layout.precision = parse_count(at);
    }
    return layout;
}

uint32_t padding_for(const field_layout& layout, uint32_t body) {
    return layout.width > body ? layout.width - body : 0;
}

// A body of `length` bytes, padded with blanks to the field's width.
void put_padded(writer& w, const field_layout& layout, const char* data, size_t length) {
    const uint32_t pad = padding_for(layout, static_cast<uint32_t>(length));
    if (!layout.left) {
        put_repeated(w, ' ', pad);
    }
    put_bytes(w, data, length);
    if (layout.left) {
        put_repeated(w, ' ', pad);
    }
}

void put_number(writer& w, const field_layout& layout, uint32_t magnitude, bool negative,
                uint32_t base, const char* digit_set) {
    char digits[MAX_DIGITS];
    size_t count = 0;
    // A precision of 0 with the value 0 gives no digit at all.
    if (magnitude != 0 || !layout.has_precision || layout.precision != 0) {
        do {
            digits[count++] = digit_set[magnitude % base];
            magnitude /= base;
        } while (magnitude != 0);
    }
    uint32_t zeros = layout.precision > count ? layout.precision - static_cast<uint32_t>(count) : 0;
    const uint32_t sign = negative ? 1 : 0;
    uint32_t body = sign + zeros + static_cast<uint32_t>(count);
    // The '0' flag fills the width with zeros only when no precision is set.
    if (layout.zero_pad && !layout.left && !layout.has_precision) {
        zeros += padding_for(layout, body);
        body = layout.width > body ? layout.width : body;
    }
    const uint32_t pad = padding_for(layout, body);
    if (!layout.left) {
        put_repeated(w, ' ', pad);
    }
    if (negative) {
        put(w, '-');
    }
    put_repeated(w, '0', zeros);
    while (count != 0) {
        put(w, digits[--count]);
    }
    if (layout.left) {
        put_repeated(w, ' ', pad);
    }
}

void put_signed(writer& w, const field_layout& layout, int32_t value) {
    const bool negative = value < 0;
    // The magnitude in unsigned arithmetic, so the most negative value works.
    const uint32_t magnitude =
        negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    put_number(w, layout, magnitude, negative, DECIMAL, LOWER_DIGITS);
}

void put_text(writer& w, const field_layout& layout, const char* text) {
    if (text == nullptr) {
        text = "";
    }
    size_t length = 0;
    while (text[length] != '\0' && (!layout.has_precision || length < layout.precision)) {
        ++length;
    }
    put_padded(w, layout, text, length);
}

// One conversion; false when the letter is not one we know, so the caller
// writes the conversion out as it stands.
bool put_conversion(writer& w, const field_layout& layout, char letter, const format_arg& arg) {
    const uint32_t as_unsigned = static_cast<uint32_t>(arg.number);
    switch (letter) {
        case 'c': {
            const char c = static_cast<char>(arg.number);
            put_padded(w, layout, &c, 1);
            return true;
        }
        case 'd':
            put_signed(w, layout, arg.number);
            return true;
        case 'u':
            put_number(w, layout, as_unsigned, false, DECIMAL, LOWER_DIGITS);
            return true;
        case 'x':
            put_number(w, layout, as_unsigned, false, HEXADECIMAL, LOWER_DIGITS);
            return true;
        case 'X':
            put_number(w, layout, as_unsigned, false, HEXADECIMAL, UPPER_DIGITS);
            return true;
        case 's':
            put_text(w, layout, arg.text);
            return true;
        default:
            return false;
    }
}

}  // namespace

size_t format_to(const format_sink& sink, const char* format, const format_arg* args,
                 size_t arg_count) {
    writer w{sink, 0, 0, {}};
    // A conversion without an argument of its own formats as 0 or "".
    const format_arg missing(static_cast<int32_t>(0));
    size_t next_arg = 0;
    const char* at = format;
    while (*at != '\0') {
        if (*at != CONVERSION_MARK) {
            put(w, *at++);
            continue;
        }
        const char* start = at++;
        if (*at == CONVERSION_MARK) {
            put(w, *at++);
            continue;
        }
        const field_layout layout = parse_field(at);
        const char letter = *at;
        const format_arg& arg = next_arg < arg_count ? args[next_arg] : missing;
        if (letter != '\0' && put_conversion(w, layout, letter, arg)) {
            ++next_arg;
            ++at;
        } else {
            // Unknown or cut-off conversions are copied as they stand.
            put_bytes(w, start, static_cast<size_t>(at - start));
        }
    }
    flush(w);
    return w.total;
}

namespace {

struct bounded_buffer {
    char* out;
    size_t room;  // bytes that may still be stored before the NUL
    size_t used;
};

void store_bounded(void* context, const char* data, size_t length) {
    bounded_buffer& buffer = *static_cast<bounded_buffer*>(context);
    const size_t take = length < buffer.room ? length : buffer.room;
    for (size_t i = 0; i < take; ++i) {
        buffer.out[buffer.used + i] = data[i];
    }
    buffer.used += take;
    buffer.room -= take;
}

}  // namespace

size_t format_into(char* out, size_t capacity, const char* format, const format_arg* args,
                   size_t arg_count) {
    if (capacity == 0) {
        const format_sink discard{[](void*, const char*, size_t) {}, nullptr};
        return format_to(discard, format, args, arg_count);
    }
    bounded_buffer buffer{out, capacity - 1, 0};
    const size_t total = format_to(format_sink{store_bounded, &buffer}, format, args, arg_count);
    out[buffer.used] = '\0';
    return total;
}

}  // namespace console
