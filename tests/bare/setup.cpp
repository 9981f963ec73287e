// The set-up words of the kernel command line.
#include "tests/bare/setup.h"

#include "console/text.h"

namespace bare_tests {

namespace {

constexpr int8_t HIGHEST_DRIVE_SELECTOR = 3;

// QEMU's own identity of its ATAPI CD-ROM.
constexpr const char* QEMU_MODEL = "QEMU DVD-ROM";
constexpr const char* QEMU_REVISION = "2.5+";

// The value of "name=value" when the word has that name, else nullptr.
const char* value_of(const char* word, const char* name) {
    const size_t length = console::text_length(name);
    if (!console::begins_with(word, console::text_length(word), name, length) ||
        word[length] != '=') {
        return nullptr;
    }
    return word + length + 1;
}

// The whole value is the text.
bool is_text(const char* value, const char* text) {
    const size_t length = console::text_length(text);
    return console::text_length(value) == length &&
           console::begins_with(value, length, text, length);
}

bool parse_drive(const char* value, int8_t* selector) {
    if (is_text(value, "none")) {
        *selector = NO_DRIVE;
        return true;
    }
    if (console::text_length(value) != 1 || value[0] < '0' ||
        value[0] > '0' + HIGHEST_DRIVE_SELECTOR) {
        return false;
    }
    *selector = static_cast<int8_t>(value[0] - '0');
    return true;
}

bool parse_yes_no(const char* value, bool* flag) {
    if (is_text(value, "yes") || is_text(value, "no")) {
        *flag = is_text(value, "yes");
        return true;
    }
    return false;
}

// A count of 1 to 5 decimal digits that fits 16 bits.
bool parse_count(const char* value, uint16_t* count) {
    constexpr unsigned MOST_DIGITS = 5;
    const size_t length = console::text_length(value);
    if (length == 0 || length > MOST_DIGITS) {
        return false;
    }
    uint32_t number = 0;
    for (size_t i = 0; i < length; ++i) {
        if (value[i] < '0' || value[i] > '9') {
            return false;
        }
        number = number * 10 + static_cast<uint32_t>(value[i] - '0');
    }
    if (number > UINT16_MAX) {
        return false;
    }
    *count = static_cast<uint16_t>(number);
    return true;
}

bool parse_clock(const char* value, clock_start* clock) {
    constexpr struct {
        const char* word;
        clock_start start;
    } STARTS[] = {{"cmos", clock_start::cmos},
                  {"new-year", clock_start::new_year},
                  {"invalid", clock_start::invalid}};
    for (const auto& each : STARTS) {
        if (is_text(value, each.word)) {
            *clock = each.start;
            return true;
        }
    }
    return false;
}

bool parse_exit_code(const char* value, int16_t* exit_code) {
    constexpr uint16_t HIGHEST_EXIT_CODE = 255;
    uint16_t code = 0;
    if (!parse_count(value, &code) || code > HIGHEST_EXIT_CODE) {
        return false;
    }
    *exit_code = static_cast<int16_t>(code);
    return true;
}

bool parse_word(const char* word, machine_setup* setup) {
    if (const char* value = value_of(word, "drive")) {
        return parse_drive(value, &setup->drive_selector);
    }
    if (const char* value = value_of(word, "drive2")) {
        return parse_drive(value, &setup->second_drive_selector);
    }
    if (const char* value = value_of(word, "medium")) {
        return parse_yes_no(value, &setup->medium);
    }
    if (const char* value = value_of(word, "model")) {
        setup->model = value;
        return true;
    }
    if (const char* value = value_of(word, "rev")) {
        setup->revision = value;
        return true;
    }
    if (const char* value = value_of(word, "latency")) {
        return parse_count(value, &setup->read_latency_ms);
    }
    if (const char* value = value_of(word, "clock")) {
        return parse_clock(value, &setup->clock);
    }
    if (const char* value = value_of(word, "exit")) {
        return parse_exit_code(value, &setup->exit_code);
    }
    if (const char* value = value_of(word, "read-lba")) {
        return parse_count(value, &setup->benchmark_lba);
    }
    if (const char* value = value_of(word, "read-sectors")) {
        return parse_count(value, &setup->benchmark_sectors);
    }
    if (const char* value = value_of(word, "read-rounds")) {
        return parse_count(value, &setup->benchmark_rounds);
    }
    if (const char* value = value_of(word, "fault")) {
        setup->fault_on_unused_vector = is_text(value, "unused-vector");
        return setup->fault_on_unused_vector;
    }
    return false;
}

}  // namespace

bool parse_setup(int argc, char** argv, machine_setup* setup, const char** bad_word) {
    // Seven rounds of each side unless the boot says otherwise.
    constexpr uint16_t BENCHMARK_ROUNDS_DEFAULT = 7;
    *setup = {NO_DRIVE,
              true,
              QEMU_MODEL,
              QEMU_REVISION,
              0,
              clock_start::cmos,
              NO_EXIT_CODE,
              false,
              0,
              0,
              BENCHMARK_ROUNDS_DEFAULT,
              NO_DRIVE};
    for (int i = 1; i < argc; ++i) {
        if (!parse_word(argv[i], setup)) {
            *bad_word = argv[i];
            return false;
        }
    }
    return true;
}

}  // namespace bare_tests
