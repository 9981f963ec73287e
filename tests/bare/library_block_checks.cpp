// Data in several blocks: a small byte count limit makes the device split
// INQUIRY's 36 bytes, so the phase loop of the engine moves one block after
// another, appended or (REWIND_IN) each from the start of data_in again, by
// string or by word input, polled and through the interrupt path.
#include "atapi/atapi.h"
#include "console/output.h"
#include "pc/bare/kernel.h"
#include "tests/bare/checks.h"
#include "tests/bare/library_setup.h"
#include "tests/bare/raw_ide.h"
#include "tests/bare/report.h"

namespace bare_tests {

namespace {

constexpr uint8_t INQUIRY_LENGTH = atapi::INQUIRY_STANDARD_LENGTH;

struct block_case {
    const char* name;
    uint16_t byte_count_limit;
    uint16_t flags;
    // The blocks the device sends: QEMU rounds an odd limit down to even.
    uint8_t block_size;
};

constexpr block_case CASES[] = {
    {"limit 16, appended, string input", 16, 0, 16},
    {"limit 16, appended, word input", 16, atapi::WORD_INPUT, 16},
    {"limit 16, REWIND_IN", 16, atapi::REWIND_IN, 16},
    {"limit 15 (QEMU sends 14), REWIND_IN", 15, atapi::REWIND_IN, 14},
};

uint8_t reference[INQUIRY_LENGTH];

uint16_t inquiry_with(uint16_t limit, uint16_t flags, atapi::inquiry_data* data) {
    atapi::ata_command& record = atapi::command_record();
    record.cylinder = limit;
    record.flags = flags;
    *data = {};
    data->allocation_length = INQUIRY_LENGTH;
    const uint16_t result = atapi::inquiry(*data, COMMAND_TIMEOUT_MS);
    record.cylinder = atapi::DEFAULT_BYTE_COUNT_LIMIT;
    record.flags = 0;
    return result;
}

bool same_bytes(const uint8_t* a, const uint8_t* b, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// Appended blocks give the whole data in order. Rewound blocks each land
// at the start: the last block (the rest of the 36 bytes) lies first, and
// behind it what the block before it left.
bool data_as_expected(const block_case& c, const uint8_t* raw) {
    if ((c.flags & atapi::REWIND_IN) == 0) {
        return same_bytes(raw, reference, INQUIRY_LENGTH);
    }
    const unsigned full_blocks = (INQUIRY_LENGTH - 1) / c.block_size;
    const unsigned last_start = full_blocks * c.block_size;
    const unsigned last_size = INQUIRY_LENGTH - last_start;
    const unsigned before_start = last_start - c.block_size;
    return same_bytes(raw, reference + last_start, last_size) &&
           same_bytes(raw + last_size, reference + before_start + last_size,
                      c.block_size - last_size) &&
           raw[c.block_size] == STALE_BYTE;
}

void check_case(const block_case& c) {
    console::print_format("%s:\n", c.name);
    fill_data_buffer();
    atapi::inquiry_data data;
    expect_equal(inquiry_with(c.byte_count_limit, c.flags, &data), atapi::RESULT_OK, "result");
    expect_count(data.bytes_received, INQUIRY_LENGTH, "bytes_received");
    expect(data_as_expected(c, data.raw_data), "data laid out block by block");
}

void check_blocks_through_interrupts(const machine_setup& setup) {
    const raw_channel& channel = drive_channel(setup);
    open_drive_with_interrupts(setup);
    console::print_format("limit 16 through IRQ %u:\n", channel.irq);

    write_device_control(channel, CONTROL_INTERRUPTS_ON);
    const uint32_t entries_before = pc_bare::irq_entry_calls();
    fill_data_buffer();
    atapi::inquiry_data data;
    expect_equal(inquiry_with(16, 0, &data), atapi::RESULT_OK, "result");
    write_device_control(channel, atapi::CONTROL_NIEN);
    expect_count(data.bytes_received, INQUIRY_LENGTH, "bytes_received");
    expect(same_bytes(data.raw_data, reference, INQUIRY_LENGTH), "data in order");
    // Blocks of 16, 16 and 4 bytes, each with its interrupt, and one more at
    // completion.
    expect_count(pc_bare::irq_entry_calls() - entries_before, 4, "interrupts");
}

}  // namespace

void check_data_blocks(const machine_setup& setup) {
    if (!open_drive(setup)) {
        return;
    }
    section("INQUIRY in several data blocks (small byte count limit)");

    atapi::inquiry_data whole;
    if (!expect_equal(inquiry_with(atapi::DEFAULT_BYTE_COUNT_LIMIT, 0, &whole), atapi::RESULT_OK,
                      "reference INQUIRY in one block")) {
        return;
    }
    for (unsigned i = 0; i < INQUIRY_LENGTH; ++i) {
        reference[i] = whole.raw_data[i];
    }
    for (const block_case& c : CASES) {
        check_case(c);
    }
    check_blocks_through_interrupts(setup);
}

}  // namespace bare_tests
