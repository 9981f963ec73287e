// Reading a screen dump. The cell lines are read by position, never split
// at line ends, since a cell may hold the byte 0A.
#include "pc/host/screenshot/text_screen.h"

namespace pc_host::screenshot {

namespace {

constexpr size_t CELL_LINE_LENGTH = SCREEN_COLUMNS + 1;
constexpr size_t ATTRIBUTE_LINE_LENGTH = 2 * SCREEN_COLUMNS + 1;
constexpr size_t ATTRIBUTES_START = SCREEN_ROWS * CELL_LINE_LENGTH;
constexpr size_t CURSOR_LINE_START = ATTRIBUTES_START + SCREEN_ROWS * ATTRIBUTE_LINE_LENGTH;
constexpr char CURSOR_WORD[] = "cursor ";
constexpr char SHOWN_WORD[] = "shown";
constexpr char HIDDEN_WORD[] = "hidden";
constexpr unsigned LARGEST_POSITION = 255;  // the BIOS keeps rows and columns in bytes

std::string line_name(size_t line_index) {
    return "line " + std::to_string(line_index + 1);
}

bool hex_digit_value(char digit, uint8_t* value) {
    if (digit >= '0' && digit <= '9') {
        *value = static_cast<uint8_t>(digit - '0');
    } else if (digit >= 'A' && digit <= 'F') {
        *value = static_cast<uint8_t>(digit - 'A' + 10);
    } else {
        return false;
    }
    return true;
}

bool read_cells(const std::string& dump, text_screen* screen, std::string* error) {
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        const size_t start = row * CELL_LINE_LENGTH;
        if (dump.size() < start + CELL_LINE_LENGTH || dump[start + SCREEN_COLUMNS] != '\n') {
            *error = line_name(row) + ": not 80 cell bytes and a line end";
            return false;
        }
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            screen->characters[row][column] = static_cast<uint8_t>(dump[start + column]);
        }
    }
    return true;
}

bool read_attributes(const std::string& dump, text_screen* screen, std::string* error) {
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        const size_t start = ATTRIBUTES_START + row * ATTRIBUTE_LINE_LENGTH;
        const std::string problem =
            line_name(SCREEN_ROWS + row) + ": not 160 upper-case hex digits and a line end";
        if (dump.size() < start + ATTRIBUTE_LINE_LENGTH ||
            dump[start + 2 * SCREEN_COLUMNS] != '\n') {
            *error = problem;
            return false;
        }
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            uint8_t high = 0;
            uint8_t low = 0;
            if (!hex_digit_value(dump[start + 2 * column], &high) ||
                !hex_digit_value(dump[start + 2 * column + 1], &low)) {
                *error = problem;
                return false;
            }
            screen->attributes[row][column] = static_cast<uint8_t>(high << 4 | low);
        }
    }
    return true;
}

// A decimal number up to LARGEST_POSITION at `offset`, which moves past it.
bool read_position(const std::string& text, size_t* offset, unsigned* number) {
    const size_t start = *offset;
    unsigned value = 0;
    while (*offset < text.size() && text[*offset] >= '0' && text[*offset] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[*offset] - '0');
        ++*offset;
        if (value > LARGEST_POSITION) {
            return false;
        }
    }
    *number = value;
    return *offset > start;
}

bool read_cursor(const std::string& dump, text_screen* screen, std::string* error) {
    const std::string line = dump.substr(std::min(CURSOR_LINE_START, dump.size()));
    size_t at = sizeof CURSOR_WORD - 1;
    const bool read = line.compare(0, at, CURSOR_WORD) == 0 &&
                      read_position(line, &at, &screen->cursor_row) && line[at++] == ' ' &&
                      read_position(line, &at, &screen->cursor_column) && line[at++] == ' ';
    const std::string state = read ? line.substr(at) : "";
    screen->cursor_shown = state == std::string(SHOWN_WORD) + "\n";
    if (!screen->cursor_shown && state != std::string(HIDDEN_WORD) + "\n") {
        *error = line_name(2 * SCREEN_ROWS) +
                 ": not \"cursor ROW COLUMN shown\" or \"... hidden\" and a line end, the last";
        return false;
    }
    return true;
}

}  // namespace

bool parse_screen_dump(const std::string& dump, text_screen* screen, std::string* error) {
    *screen = text_screen{};
    return read_cells(dump, screen, error) && read_attributes(dump, screen, error) &&
           read_cursor(dump, screen, error);
}

}  // namespace pc_host::screenshot
