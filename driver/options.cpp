// The driver's options: /D:name (1 to 8 characters), /Q and /I:n (0 to 6).
#include "driver/options.h"

#include "console/text.h"
#include "dosabi/dos_names.h"
#include "dosabi/option_token.h"

namespace driver::init {

namespace {

using dosabi::OPTION_MARK;
constexpr char OPTION_NAME = 'D';
constexpr char OPTION_QUIET = 'Q';
constexpr char OPTION_POSITION = 'I';
constexpr char BLANK = ' ';
constexpr char CARRIAGE_RETURN = '\r';
constexpr char LINE_FEED = '\n';

// NUL counts as an end too, so a text cut off at the buffer's size stops here even without a CR or
// LF.
bool ends_line(char c) {
    return c == '\0' || c == CARRIAGE_RETURN || c == LINE_FEED;
}

using console::is_blank;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// /I:'s value: 0 alone, or up to six different digits 1 to 6.
bool take_positions(const char* value, size_t length, driver_options& options) {
    // A later /I: replaces an earlier one. A count of 0 stands for no choice, which find_drives
    // takes as all positions, so /I:0 returns with it unchanged.
    options.position_count = 0;
    if (length == 1 && value[0] == '0') {
        return true;
    }
    // Checked before anything is stored. Different digits from 1 to LAST_POSITION cannot make a
    // longer value anyway.
    if (length > LAST_POSITION) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (value[i] < '1' || value[i] > '0' + LAST_POSITION) {
            return false;
        }
        const uint8_t position = static_cast<uint8_t>(value[i] - '0');
        // Compares with the digits already stored: 121 fails at its third character, while 21
        // passes and keeps its order, in which the drives are then probed.
        for (size_t j = 0; j < i; ++j) {
            if (options.positions[j] == position) {
                return false;  // a position named twice
            }
        }
        options.positions[i] = position;
    }
    options.position_count = static_cast<uint8_t>(length);
    return true;
}

// The option from start to length: true when it is one we know, well formed.
bool take_option(const char* start, size_t length, driver_options& options) {
    const dosabi::option_token option = dosabi::split_option(start, length);
    if (!option.well_formed) {
        return false;
    }
    const char letter = upper(option.letter);
    if (letter == OPTION_QUIET) {
        // /Q stands alone; with a value it is refused as malformed.
        options.quiet = !option.has_value;
        return !option.has_value;
    }
    if (option.value_length == 0) {
        return false;
    }
    const char* value = option.value;
    const size_t value_length = option.value_length;
    if (letter == OPTION_POSITION) {
        return take_positions(value, value_length, options);
    }
    // Unknown letters that carry a value end up here as well and are refused.
    if (letter != OPTION_NAME || value_length > dosabi::DEVICE_NAME_SIZE) {
        return false;
    }
    // Fills the whole field, since the device header has no terminator for the name: cd1 becomes
    // CD1 and five blanks. The upper case and padding are also what is_reserved_name compares
    // against.
    for (size_t i = 0; i < dosabi::DEVICE_NAME_SIZE; ++i) {
        if (i < value_length && !dosabi::is_name_character(static_cast<uint8_t>(value[i]))) {
            return false;
        }
        options.name[i] = i < value_length ? upper(value[i]) : BLANK;
    }
    options.named = true;
    return true;
}

// DOS's own character devices, blank-padded as a device header holds them.
constexpr const char* RESERVED_NAMES[] = {"CON     ", "AUX     ", "PRN     ", "NUL     ",
                                          "CLOCK$  "};
// COMn and LPTn: the three letters and one digit from 1 to 9.
constexpr const char* NUMBERED_NAMES[] = {"COM", "LPT"};
constexpr size_t NUMBERED_PREFIX = 3;

bool same_name(const char* name, const char* reserved, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (name[i] != reserved[i]) {
            return false;
        }
    }
    return true;
}

// Expects the name as take_option leaves it, in upper case and padded with blanks to the full
// field.
bool is_reserved_name(const char* name) {
    for (const char* reserved : RESERVED_NAMES) {
        if (same_name(name, reserved, dosabi::DEVICE_NAME_SIZE)) {
            return true;
        }
    }
    // COM1 followed by blanks is reserved. COM10 is not, because its fifth character is no blank,
    // and neither is COM0.
    const char digit = name[NUMBERED_PREFIX];
    bool numbered_rest_blank = digit >= '1' && digit <= '9';
    for (size_t i = NUMBERED_PREFIX + 1; i < dosabi::DEVICE_NAME_SIZE; ++i) {
        numbered_rest_blank = numbered_rest_blank && name[i] == BLANK;
    }
    for (const char* prefix : NUMBERED_NAMES) {
        if (numbered_rest_blank && same_name(name, prefix, NUMBERED_PREFIX)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Options are taken from left to right, and the first malformed one ends the parse, before a
// missing or reserved name is looked at. Only then are bad_option and bad_length set; bad_option
// points into text, which must outlive its use.
option_result parse_options(const char* text, driver_options& options, const char** bad_option,
                            size_t* bad_length) {
    options = driver_options{};
    size_t at = 0;
    bool first_word = true;  // the driver's own path
    for (;;) {
        while (is_blank(text[at])) {
            ++at;
        }
        if (ends_line(text[at])) {
            break;
        }
        const size_t start = at;
        // The step comes before the test for the mark, so the first word always takes at least one
        // character and the loop moves on. Later words end only at a blank or the line's end, so
        // options run together reach take_option as one.
        while (!ends_line(text[at]) && !is_blank(text[at])) {
            ++at;
            // The path may run straight into the first option.
            if (first_word && text[at] == OPTION_MARK) {
                break;
            }
        }
        if (first_word) {
            first_word = false;
            continue;
        }
        if (!take_option(text + start, at - start, options)) {
            *bad_option = text + start;
            *bad_length = at - start;
            return option_result::malformed;
        }
    }
    if (!options.named) {
        return option_result::no_name;
    }
    return is_reserved_name(options.name) ? option_result::reserved_name : option_result::ok;
}

}  // namespace driver::init
