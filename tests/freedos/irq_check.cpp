// IRQCHECK's checks (see irq_check.h), the same on DOS and the host PC.
#include "tests/freedos/irq_check.h"

#include <cstdint>

#include "atapi/atapi.h"
#include "console/output.h"
#include "pc/pc.h"

namespace irq_check {

namespace {

constexpr uint32_t COMMAND_TIMEOUT_MS = 2000;
// Long enough for any device, short enough for the test's time.
constexpr uint32_t NO_INTERRUPT_TIMEOUT_MS = 300;
constexpr uint8_t CONTROL_INTERRUPTS_ON = 0x00;  // nIEN clear, no reset
constexpr uint8_t LARGEST_SELECTOR = 3;          // the two IDE channels

enum class mask_before { found, closed, open };

struct line_of_channel {
    uint8_t irq;
    uint8_t vector;
    uint8_t mask_bit;
};

constexpr line_of_channel LINES[] = {
    {atapi::IRQ_LINE_14, atapi::VECTOR_IRQ_14, atapi::SLAVE_MASK_IRQ_14},
    {atapi::IRQ_LINE_15, atapi::VECTOR_IRQ_15, atapi::SLAVE_MASK_IRQ_15},
};

struct controller_state {
    pc::interrupt_vector vector;
    uint8_t slave_mask;
};

bool all_passed = true;

// "ok" or "FAIL", and the run's verdict takes the check in.
const char* verdict(bool passed) {
    all_passed = all_passed && passed;
    return passed ? "ok" : "FAIL";
}

bool same_word(const char* text, const char* word) {
    while (*word != 0 && *text == *word) {
        ++text;
        ++word;
    }
    return *word == 0 && (*text == 0 || *text == ' ');
}

const char* next_word(const char* text) {
    while (*text != 0 && *text != ' ') {
        ++text;
    }
    while (*text == ' ') {
        ++text;
    }
    return text;
}

bool parse(const char* arguments, uint8_t* selector, mask_before* mode) {
    const char* word = arguments;
    while (*word == ' ') {
        ++word;
    }
    if (word[0] < '1' || word[0] > '0' + LARGEST_SELECTOR || (word[1] != ' ' && word[1] != 0)) {
        return false;
    }
    *selector = uint8_t(word[0] - '0');
    word = next_word(word);
    if (same_word(word, "found")) {
        *mode = mask_before::found;
    } else if (same_word(word, "closed")) {
        *mode = mask_before::closed;
    } else if (same_word(word, "open")) {
        *mode = mask_before::open;
    } else {
        return false;
    }
    return *next_word(word) == 0;
}

controller_state state_of(const line_of_channel& line) {
    return {pc::get_interrupt_vector(line.vector), pc::port_in8(atapi::PIC_SLAVE_MASK_PORT)};
}

void check_restored(const controller_state& before, const line_of_channel& line) {
    const controller_state after = state_of(line);
    const char* vector_verdict = verdict(after.vector == before.vector);
    const char* mask_verdict = verdict(after.slave_mask == before.slave_mask);
    console::print_format("vector %2.2Xh as before: %s; slave mask as before: %s\n", line.vector,
                          vector_verdict, mask_verdict);
    if (after.slave_mask != before.slave_mask) {
        console::print_format("note: slave mask %2.2X before, %2.2X after\n", before.slave_mask,
                              after.slave_mask);
    }
}

void device_interrupts(uint8_t control) {
    pc::port_out8(atapi::channel_registers().alternate_status, control);
}

void check_inquiry(const line_of_channel& line, const controller_state& before) {
    atapi::inquiry_data data{};
    data.allocation_length = atapi::INQUIRY_STANDARD_LENGTH;
    device_interrupts(CONTROL_INTERRUPTS_ON);
    const uint16_t result = atapi::inquiry(data, COMMAND_TIMEOUT_MS);
    const bool passed = result == atapi::RESULT_OK &&
                        data.bytes_received == atapi::INQUIRY_STANDARD_LENGTH &&
                        data.device_type == atapi::DEVICE_TYPE_CDROM;
    console::print_format(
        "INQUIRY through the interrupt: %s (result %4.4X, %u bytes, type %2.2X)\n", verdict(passed),
        result, unsigned(data.bytes_received), data.device_type);
    check_restored(before, line);
}

void check_test_unit_ready(const line_of_channel& line, const controller_state& before) {
    device_interrupts(CONTROL_INTERRUPTS_ON);
    const uint16_t result = atapi::test_unit_ready(COMMAND_TIMEOUT_MS);
    console::print_format("TEST UNIT READY through the interrupt: %s (result %4.4X)\n",
                          verdict(result == atapi::RESULT_OK), result);
    check_restored(before, line);
}

// With nIEN set the device raises no interrupt: the wait must time out,
// and the vector and mask still come back. The reset ends the command the
// device is left in.
void check_no_interrupt(const line_of_channel& line, const controller_state& before) {
    atapi::inquiry_data data{};
    data.allocation_length = atapi::INQUIRY_STANDARD_LENGTH;
    device_interrupts(atapi::CONTROL_NIEN);
    const uint16_t result = atapi::inquiry(data, NO_INTERRUPT_TIMEOUT_MS);
    console::print_format("device interrupts off, INQUIRY times out: %s (result %4.4X)\n",
                          verdict(result == atapi::ERR_IRQ_TIMEOUT), result);
    check_restored(before, line);
    atapi::reset_device();
    device_interrupts(CONTROL_INTERRUPTS_ON);
}

uint8_t mask_for(mask_before mode, uint8_t found, uint8_t bit) {
    switch (mode) {
        case mask_before::closed:
            return found | bit;
        case mask_before::open:
            return found & uint8_t(~bit);
        case mask_before::found:
            break;
    }
    return found;
}

}  // namespace

int run(const char* arguments) {
    uint8_t selector = 0;
    mask_before mode = mask_before::found;
    if (!parse(arguments, &selector, &mode)) {
        console::print("usage: IRQCHECK selector(1-3) found|closed|open\n");
        return EXIT_USAGE;
    }
    const int channel = selector >> 1;
    const line_of_channel& line = LINES[channel];
    atapi::adapter_table table = atapi::BUILT_IN_ADAPTERS;
    table.rows[channel].irq = line.irq;
    atapi::init_channel(selector & atapi::SELECTOR_DEVICE_BIT, channel, table);

    const uint8_t found = pc::port_in8(atapi::PIC_SLAVE_MASK_PORT);
    console::print_format("note: the slave mask stood at %2.2X, IRQ %u %s\n", found, line.irq,
                          (found & line.mask_bit) ? "masked" : "open");
    pc::port_out8(atapi::PIC_SLAVE_MASK_PORT, mask_for(mode, found, line.mask_bit));
    const controller_state before = state_of(line);
    console::print_format("IRQ %u, vector %2.2Xh, line %s before each command\n",
                          atapi::channel_interrupt_line(), line.vector,
                          (before.slave_mask & line.mask_bit) ? "masked" : "open");

    atapi::reset_device();
    check_inquiry(line, before);
    check_test_unit_ready(line, before);
    check_no_interrupt(line, before);
    check_inquiry(line, before);

    pc::port_out8(atapi::PIC_SLAVE_MASK_PORT, found);
    return all_passed ? EXIT_PASSED : EXIT_FAILED;
}

}  // namespace irq_check
