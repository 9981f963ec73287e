// String helpers over byte buffers. Startup-file lines are counted by
// length, never by a terminating NUL, so a NUL byte inside a line is data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

// The two bytes of a DOS line end; a line as the programs hold it ends in
// LINE_FEED alone.
constexpr uint8_t CARRIAGE_RETURN = '\r';
constexpr uint8_t LINE_FEED = '\n';

// A blank between the words of a command line or a startup-file line.
constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

size_t text_length(const char* text);  // bytes up to the terminating NUL
// Copies length bytes and a terminating NUL; returns length.
size_t copy_bytes(char* destination, const char* source, size_t length);

// Copies bytes from source to out, each "\n" as CR LF, until the source
// ends or out (capacity at least 2) is full; a CR LF never splits. Returns
// the number of source bytes taken; *produced receives the bytes put out.
size_t expand_line_ends(const char* source, size_t length, char* out, size_t capacity,
                        size_t* produced);

// The one case-blind comparison of the programs: true when the pattern's
// first `count` characters match the line from position on, the letters A-Z
// equal to a-z and every other byte compared as it is. Fewer than count
// bytes left in the line: no match.
bool matches_at(const char* line, size_t line_length, size_t position, const char* pattern,
                size_t count);

// matches_at from position 0: the line begins with the pattern.
bool begins_with(const char* line, size_t line_length, const char* pattern, size_t count);

// A pattern and the number of its characters that count.
struct pattern {
    const char* text;
    uint8_t length;
};

// The leftmost position from `from` on where one of the patterns begins, or
// NOT_FOUND. When which is given it receives the index of the pattern found.
constexpr size_t NOT_FOUND = static_cast<size_t>(-1);
size_t find_first(const char* line, size_t line_length, size_t from, const pattern* patterns,
                  size_t pattern_count, size_t* which);

}  // namespace console
