// Following the block headers of CONFIG.SYS.
#include "installer/config_blocks.h"

#include "console/text.h"

namespace zkinst {

namespace {

constexpr char HEADER_OPEN = '[';
constexpr char HEADER_CLOSE = ']';
constexpr char COMMON_NAME[] = "common";
constexpr size_t COMMON_NAME_LENGTH = sizeof(COMMON_NAME) - 1;

using console::is_blank;

// The position after the blanks that start the line.
size_t skip_blanks(const char* line, size_t length) {
    size_t position = 0;
    while (position < length && is_blank(line[position])) {
        ++position;
    }
    return position;
}

// The position of the "]" that closes a header opened at `open`, or
// console::NOT_FOUND.
size_t header_close(const char* line, size_t length, size_t open) {
    for (size_t position = open + 1; position < length; ++position) {
        if (line[position] == HEADER_CLOSE) {
            return position;
        }
    }
    return console::NOT_FOUND;
}

}  // namespace

void start_config_blocks(config_blocks& blocks) {
    blocks.has_headers = false;
    blocks.last_is_common = false;
    blocks.at_line_start = true;
}

void note_config_line(config_blocks& blocks, const char* line, size_t length) {
    const bool starts_line = blocks.at_line_start;
    blocks.at_line_start = length != 0 && line[length - 1] == console::LINE_FEED;
    if (!starts_line) {
        return;
    }
    const size_t open = skip_blanks(line, length);
    if (open == length || line[open] != HEADER_OPEN) {
        return;
    }
    const size_t close = header_close(line, length, open);
    if (close == console::NOT_FOUND) {
        return;
    }
    blocks.has_headers = true;
    blocks.last_is_common =
        close - open - 1 == COMMON_NAME_LENGTH &&
        console::matches_at(line, length, open + 1, COMMON_NAME, COMMON_NAME_LENGTH);
}

bool needs_common_header(const config_blocks& blocks) {
    return blocks.has_headers && !blocks.last_is_common;
}

}  // namespace zkinst
