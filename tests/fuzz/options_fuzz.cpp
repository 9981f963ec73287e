// Both option parsers on any text: the driver's DEVICE= line and the
// extension's command tail. What they accept must be what the programs
// can use: a device name of DOS's characters, upper case and blank-padded
// (the driver) or NUL-terminated (the extension), positions from 1 to 6
// each named once, a letter from A to Z, 1 to 24 buffers; what they refuse
// names text that was given.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/options.h"
#include "extension/options.h"
#include "extension/sector_cache.h"

namespace {

constexpr size_t COMMAND_TAIL_SIZE = 127;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_options: %s\n", what);
    std::abort();
}

bool upper_name_character(char c) {
    return static_cast<unsigned char>(c) > ' ' && !(c >= 'a' && c <= 'z');
}

void check_driver(const std::string& text) {
    driver::init::driver_options options;
    const char* bad = nullptr;
    size_t bad_length = 0;
    driver::init::option_result result =
        driver::init::parse_options(text.c_str(), options, &bad, &bad_length);
    if (result == driver::init::option_result::malformed) {
        if (bad < text.c_str() || bad + bad_length > text.c_str() + text.size()) {
            fail("the driver's bad option lies outside the text");
        }
        return;
    }
    if (options.position_count > driver::init::LAST_POSITION) {
        fail("the driver took more than six positions");
    }
    for (uint8_t i = 0; i < options.position_count; ++i) {
        if (options.positions[i] < 1 || options.positions[i] > driver::init::LAST_POSITION) {
            fail("the driver took a position outside 1 to 6");
        }
        for (uint8_t j = 0; j < i; ++j) {
            if (options.positions[j] == options.positions[i]) {
                fail("the driver took a position twice");
            }
        }
    }
    if (result == driver::init::option_result::ok) {
        bool ended = false;
        for (char c : options.name) {
            ended = ended || c == ' ';
            if (ended ? c != ' ' : !upper_name_character(c)) {
                fail("the driver took a device name it cannot carry");
            }
        }
        if (options.name[0] == ' ') {
            fail("the driver took an empty device name");
        }
        for (const char* reserved :
             {"CON     ", "AUX     ", "PRN     ", "NUL     ", "CLOCK$  ", "COM1    ", "LPT1    "}) {
            if (std::memcmp(options.name, reserved, sizeof options.name) == 0) {
                fail("the driver took the name of one of DOS's own devices");
            }
        }
    }
}

void check_extension(const std::string& text) {
    cdx_setup::options options;
    cdx_setup::option_result result = cdx_setup::parse_options(text.c_str(), &options);
    if (std::memchr(result.option, 0, sizeof result.option) == nullptr) {
        fail("the extension's offending option is not NUL-terminated");
    }
    if (result.error != cdx_setup::option_error::none) {
        return;
    }
    if (options.devices == 0 && !options.unload) {
        fail("the extension took a line that names no driver");
    }
    if (options.devices > cdx_setup::MAX_DEVICES) {
        fail("the extension took more drivers than it holds");
    }
    for (uint8_t d = 0; d < options.devices; ++d) {
        const char* name = options.device[d];
        size_t length = strnlen(name, sizeof options.device[d]);
        if (length == 0 || length == sizeof options.device[d]) {
            fail("the extension took a device name of no or too many characters");
        }
        // It looks the name up as given (upper case): only blanks and the
        // switch character end it.
        for (size_t at = 0; at < length; ++at) {
            char c = name[at];
            if (c == ' ' || c == '\t' || c == '/' || (c >= 'a' && c <= 'z')) {
                fail("the extension took a device name it cannot look for");
            }
        }
    }
    if (options.letter != cdx_setup::NO_LETTER && (options.letter < 'A' || options.letter > 'Z')) {
        fail("the extension took a letter that is no drive");
    }
    if (options.buffers < cdx::CACHE_BUFFERS_MIN || options.buffers > cdx::CACHE_BUFFERS_MAX) {
        fail("the extension took a number of buffers out of range");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The text as DOS hands it: it ends at the first NUL; the driver reads
    // 128 characters of its DEVICE= line, a command tail holds 127.
    std::string text(reinterpret_cast<const char*>(data),
                     strnlen(reinterpret_cast<const char*>(data), size));
    check_driver(text.substr(0, driver::init::COMMAND_LINE_SIZE));
    check_extension(text.substr(0, COMMAND_TAIL_SIZE));
    return 0;
}
