// Reading the command line: options by their letter, each with its value.
#include "extension/options.h"

#include <cstddef>

#include "console/keyboard.h"
#include "console/text.h"
#include "dosabi/option_token.h"
#include "extension/sector_cache.h"

namespace cdx_setup {

namespace {

using dosabi::OPTION_MARK;
constexpr uint8_t LARGEST_NUMBER_DIGITS = 3;

using console::is_blank;

struct option_text {
    const char* text;
    size_t length;
};

bool parse_device(const option_text& value, options* out) {
    if (value.length == 0 || value.length > dosabi::DEVICE_NAME_SIZE ||
        out->devices == MAX_DEVICES) {
        return false;
    }
    char* name = out->device[out->devices++];
    for (uint8_t at = 0; at < value.length; ++at) {
        name[at] = static_cast<char>(console::to_upper_ascii(static_cast<uint8_t>(value.text[at])));
    }
    name[value.length] = 0;
    return true;
}

bool parse_letter(const option_text& value, options* out) {
    const char letter = static_cast<char>(
        console::to_upper_ascii(static_cast<uint8_t>(value.length == 1 ? value.text[0] : 0)));
    if (letter < 'A' || letter > 'Z') {
        return false;
    }
    out->letter = letter;
    return true;
}

bool parse_buffers(const option_text& value, options* out) {
    if (value.length == 0 || value.length > LARGEST_NUMBER_DIGITS) {
        return false;
    }
    uint16_t number = 0;
    for (uint8_t at = 0; at < value.length; ++at) {
        if (value.text[at] < '0' || value.text[at] > '9') {
            return false;
        }
        number = static_cast<uint16_t>(number * 10 + (value.text[at] - '0'));
    }
    if (number < cdx::CACHE_BUFFERS_MIN || number > cdx::CACHE_BUFFERS_MAX) {
        return false;
    }
    out->buffers = static_cast<uint8_t>(number);
    return true;
}

// One option: "/X" or "/X:value".
option_error parse_one(const option_text& option, options* out) {
    const dosabi::option_token token = dosabi::split_option(option.text, option.length);
    if (!token.well_formed) {
        return option_error::unknown;
    }
    const char key = static_cast<char>(console::to_upper_ascii(static_cast<uint8_t>(token.letter)));
    const bool has_value = token.has_value;
    const option_text value = {token.value, token.value_length};
    bool parsed;
    switch (key) {
        case 'D':
            parsed = has_value && parse_device(value, out);
            break;
        case 'L':
            parsed = has_value && parse_letter(value, out);
            break;
        case 'M':
            parsed = has_value && parse_buffers(value, out);
            break;
        case 'V':
            parsed = !has_value;
            out->verbose = true;
            break;
        case 'Q':
            parsed = !has_value;
            out->quiet = true;
            break;
        case 'U':
            parsed = !has_value;
            out->unload = true;
            break;
        default:
            return option_error::unknown;
    }
    return parsed ? option_error::none : option_error::malformed;
}

void keep_option(const option_text& option, option_result* result) {
    const size_t length =
        option.length < sizeof result->option - 1 ? option.length : sizeof result->option - 1;
    for (size_t at = 0; at < length; ++at) {
        result->option[at] = option.text[at];
    }
    result->option[length] = 0;
}

}  // namespace

option_result parse_options(const char* text, options* out) {
    *out = options{};
    out->buffers = cdx::CACHE_BUFFERS_DEFAULT;
    option_result result = {option_error::none, {}};
    while (*text != 0) {
        while (is_blank(*text)) {
            ++text;
        }
        // An option ends at a blank or where the next one begins.
        option_text option = {text, 0};
        while (text[option.length] != 0 && !is_blank(text[option.length]) &&
               (option.length == 0 || text[option.length] != OPTION_MARK)) {
            ++option.length;
        }
        if (option.length == 0) {
            break;
        }
        result.error = parse_one(option, out);
        if (result.error != option_error::none) {
            keep_option(option, &result);
            return result;
        }
        text += option.length;
    }
    if (out->devices == 0 && !out->unload) {
        result.error = option_error::no_device;
    }
    return result;
}

}  // namespace cdx_setup
