// Reading and checking the PC_* settings of a real run.
#include "pc/host/settings.h"

#include <cstdlib>

#include "pc/host/hex_text.h"

namespace pc_host::detail {

namespace {

constexpr int FIRST_DOS_YEAR = 1980;
constexpr int LAST_DOS_YEAR = 2099;
constexpr int MONTHS_PER_YEAR = 12;
constexpr int HOURS_PER_DAY = 24;
constexpr int MINUTES_PER_HOUR = 60;
constexpr int SECONDS_PER_MINUTE = 60;
constexpr size_t SHOWN_VALUE_LIMIT = 60;
constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char ASCII_DELETE = 0x7F;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads `width` digits at `offset`; false when any of them is not a digit.
bool read_digits(const std::string& text, size_t offset, size_t width, int* value) {
    int result = 0;
    for (size_t i = offset; i < offset + width; ++i) {
        if (i >= text.size() || !is_digit(text[i])) {
            return false;
        }
        result = result * 10 + (text[i] - '0');
    }
    *value = result;
    return true;
}

// True when the text is digits at the given widths, joined by `separator`:
// for widths {4, 2, 2} and '-', "1996-03-05".
bool read_fields(const std::string& text, const int (&widths)[3], char separator,
                 int (&fields)[3]) {
    size_t offset = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (offset >= text.size() || text[offset] != separator) {
                return false;
            }
            ++offset;
        }
        if (!read_digits(text, offset, static_cast<size_t>(widths[i]), &fields[i])) {
            return false;
        }
        offset += static_cast<size_t>(widths[i]);
    }
    return offset == text.size();
}

bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

std::string setting_value(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

int days_in_month(int year, int month) {
    static constexpr int DAYS[MONTHS_PER_YEAR] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && is_leap_year(year)) {
        return 29;
    }
    return DAYS[month - 1];
}

bool parse_date_setting(const std::string& text, pc::dos_date* date) {
    int fields[3];
    if (!read_fields(text, {4, 2, 2}, '-', fields)) {
        return false;
    }
    const int year = fields[0];
    const int month = fields[1];
    const int day = fields[2];
    if (year < FIRST_DOS_YEAR || year > LAST_DOS_YEAR || month < 1 || month > MONTHS_PER_YEAR ||
        day < 1 || day > days_in_month(year, month)) {
        return false;
    }
    *date = {static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day)};
    return true;
}

bool parse_time_setting(const std::string& text, pc::dos_time* time) {
    int fields[3];
    if (!read_fields(text, {2, 2, 2}, ':', fields)) {
        return false;
    }
    if (fields[0] >= HOURS_PER_DAY || fields[1] >= MINUTES_PER_HOUR ||
        fields[2] >= SECONDS_PER_MINUTE) {
        return false;
    }
    *time = {static_cast<uint8_t>(fields[0]), static_cast<uint8_t>(fields[1]),
             static_cast<uint8_t>(fields[2]), 0};
    return true;
}

bool parse_count_setting(const std::string& text, unsigned maximum, unsigned* count) {
    if (text.empty()) {
        return false;
    }
    unsigned long result = 0;
    for (char c : text) {
        if (!is_digit(c)) {
            return false;
        }
        result = result * 10 + static_cast<unsigned>(c - '0');
        if (result > maximum) {
            return false;
        }
    }
    *count = static_cast<unsigned>(result);
    return true;
}

std::string bad_setting_message(const char* name, const std::string& value,
                                const std::string& expected) {
    std::string shown;
    for (size_t i = 0; i < value.size() && i < SHOWN_VALUE_LIMIT; ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        if (byte < FIRST_PRINTABLE || byte >= ASCII_DELETE || byte == '"' || byte == '\\') {
            shown += "\\x";
            append_hex_byte(&shown, byte);
        } else {
            shown += static_cast<char>(byte);
        }
    }
    if (value.size() > SHOWN_VALUE_LIMIT) {
        shown += "...";
    }
    return std::string(name) + "=\"" + shown + "\" is not valid: expected " + expected;
}

}  // namespace pc_host::detail
