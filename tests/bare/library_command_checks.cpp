// The library's commands on the drive: IDENTIFY PACKET DEVICE through
// issue_command, INQUIRY (whole and with an odd byte count), TEST UNIT
// READY, and the device reset.
#include "atapi/atapi.h"
#include "console/output.h"
#include "pc/bare/kernel.h"
#include "pc/pc.h"
#include "tests/bare/checks.h"
#include "tests/bare/library_setup.h"
#include "tests/bare/raw_ide.h"
#include "tests/bare/report.h"

namespace bare_tests {

namespace {

// IDENTIFY PACKET DEVICE: word 0 of an ATAPI CD-ROM with removable medium,
// 12-byte packets and DRQ within 50 us, as QEMU gives it.
constexpr uint16_t IDENTIFY_GENERAL_CONFIGURATION = 0x85C0;
constexpr unsigned FIRMWARE_FIRST_WORD = 23;
constexpr unsigned FIRMWARE_LENGTH = 8;
constexpr unsigned MODEL_FIRST_WORD = 27;
constexpr unsigned MODEL_LENGTH = 40;

constexpr uint8_t INQUIRY_ODD_LENGTH = 5;
constexpr uint8_t INQUIRY_FIRST_BYTES[INQUIRY_ODD_LENGTH] = {0x05, 0x80, 0x00, 0x21, 0x1F};
constexpr const char* QEMU_VENDOR = "QEMU    ";
constexpr const char* QEMU_PRODUCT = "QEMU DVD-ROM    ";
constexpr unsigned REVISION_LENGTH = 4;

// TEST UNIT READY without a medium: Error 20h (sense key 2, NOT READY) and
// Status 41h (DRDY, ERR).
constexpr uint16_t NOT_READY_NO_MEDIUM = 0x2041;
constexpr uint16_t IDLE_STATUS = atapi::STATUS_DRDY | atapi::STATUS_DSC;  // 50h

// text, blank-padded to width, NUL-terminated, into out (width + 1 bytes).
void pad_with_blanks(char* out, const char* text, unsigned width) {
    unsigned i = 0;
    for (; i < width && text[i] != '\0'; ++i) {
        out[i] = text[i];
    }
    for (; i < width; ++i) {
        out[i] = ' ';
    }
    out[width] = '\0';
}

// An ATA string: two characters per word, the first in the high byte.
void ata_string(char* out, const uint8_t* block, unsigned first_word, unsigned length) {
    for (unsigned i = 0; i < length; i += 2) {
        const uint8_t* word = block + 2 * (first_word + i / 2);
        out[i] = static_cast<char>(word[1]);
        out[i + 1] = static_cast<char>(word[0]);
    }
    out[length] = '\0';
}

uint16_t word_at(const uint8_t* block, unsigned index) {
    return static_cast<uint16_t>(block[2 * index] | block[2 * index + 1] << 8);
}

uint16_t drive_status(const machine_setup& setup) {
    return read_alternate_status(drive_channel(setup));
}

void expect_whole_inquiry(const machine_setup& setup, const char* what) {
    atapi::inquiry_data data = {};
    data.allocation_length = atapi::INQUIRY_STANDARD_LENGTH;
    const uint16_t result = atapi::inquiry(data, COMMAND_TIMEOUT_MS);
    console::print_format("%s:\n", what);
    expect_equal(result, atapi::RESULT_OK, "INQUIRY 36 result");
    expect_count(data.bytes_received, atapi::INQUIRY_STANDARD_LENGTH, "bytes_received");
    expect_text(data.product_id, QEMU_PRODUCT, "product");
    char revision[REVISION_LENGTH + 1];
    pad_with_blanks(revision, setup.revision, REVISION_LENGTH);
    expect_text(data.product_revision, revision, "revision");
}

// INQUIRY with allocation length 5 by hand: one data-in block of 5 bytes;
// reading its three words (the last with the odd byte) must end it.
bool odd_block_ends(const machine_setup& setup) {
    const raw_channel& channel = drive_channel(setup);
    uint8_t packet[atapi::PACKET_SIZE] = {atapi::SCSI_INQUIRY, 0, 0, 0, INQUIRY_ODD_LENGTH};
    if (!expect(start_raw_packet(channel, device_of(drive_selector(setup)), packet),
                "INQUIRY 5 by hand reaches its data phase")) {
        return false;
    }
    const uint16_t count =
        static_cast<uint16_t>(read_register(channel, atapi::REG_CYLINDER_LOW) |
                              read_register(channel, atapi::REG_CYLINDER_HIGH) << 8);
    expect_equal(count, INQUIRY_ODD_LENGTH, "byte count of the block");
    uint16_t words[(INQUIRY_ODD_LENGTH + 1) / 2];
    pc::port_in16_string(channel.command_base, words, (INQUIRY_ODD_LENGTH + 1) / 2);
    const uint8_t status = read_alternate_status(channel);
    console::print_format("     words %X %X %X, then Status %X\n", words[0], words[1], words[2],
                          status);
    return (status & atapi::STATUS_DRQ) == 0;
}

// The library on a device that ends odd blocks: bytes_in 5, and the device
// is ready for the next command without a reset.
void check_odd_inquiry(const machine_setup& setup) {
    expect_equal(atapi::reset_device(), atapi::RESULT_OK, "reset_device after the probe");
    fill_data_buffer();
    atapi::inquiry_data odd = {};
    odd.allocation_length = INQUIRY_ODD_LENGTH;
    expect_equal(atapi::inquiry(odd, COMMAND_TIMEOUT_MS), atapi::RESULT_OK, "result");
    expect_count(odd.bytes_received, INQUIRY_ODD_LENGTH, "bytes_received");
    bool first_bytes = true;
    for (unsigned i = 0; i < INQUIRY_ODD_LENGTH; ++i) {
        first_bytes = first_bytes && odd.raw_data[i] == INQUIRY_FIRST_BYTES[i];
    }
    expect(first_bytes, "raw bytes 0-4 are 05 80 00 21 1F");
    expect_equal(drive_status(setup), IDLE_STATUS, "Status after it: idle, no DRQ left");
    expect_whole_inquiry(setup, "the next command, without a reset");
}

// The library on a device that never ends an odd block: the same data-in
// phase shows again and again, so only the command's time limit as a whole
// ends it; a reset then ends the command in the device.
void check_stuck_odd_inquiry(const machine_setup& setup) {
    expect_equal(atapi::reset_device(), atapi::RESULT_OK, "reset_device ends the probe's command");
    fill_data_buffer();
    atapi::inquiry_data odd = {};
    odd.allocation_length = INQUIRY_ODD_LENGTH;
    const uint32_t start = pc_bare::uptime_ms();
    expect_equal(atapi::inquiry(odd, COMMAND_TIMEOUT_MS), atapi::ERR_COMMAND_TIMEOUT,
                 "result: the device kept the command going past the time limit");
    const uint32_t took = pc_bare::uptime_ms() - start;
    console::print_format("     after %u ms, bytes_received %u\n", took, odd.bytes_received);
    expect(took <= COMMAND_TIMEOUT_MS + 2 * TICK_MS,
           "ends by the time-out (the clock moves in ticks)");
    expect(took + TICK_MS >= COMMAND_TIMEOUT_MS, "not before the time-out");
    // The two whole words came in; the word with the odd byte never does.
    bool whole_words = true;
    for (unsigned i = 0; i + 1 < INQUIRY_ODD_LENGTH; ++i) {
        whole_words = whole_words && odd.raw_data[i] == INQUIRY_FIRST_BYTES[i];
    }
    expect(whole_words, "raw bytes 0-3 are 05 80 00 21");
    expect_equal(drive_status(setup) & atapi::STATUS_DRQ, atapi::STATUS_DRQ,
                 "DRQ still set: the command is left in the device");
    expect_equal(atapi::reset_device(), atapi::RESULT_OK, "reset_device ends the stuck command");
    expect_whole_inquiry(setup, "INQUIRY 36 after that reset");
}

}  // namespace

void check_identify(const machine_setup& setup) {
    if (!open_drive(setup)) {
        return;
    }
    section("issue_command: IDENTIFY PACKET DEVICE (A1h)");
    fill_data_buffer();
    atapi::ata_command& record = atapi::command_record();
    record.command = atapi::ATA_IDENTIFY_PACKET_DEVICE;
    record.timeout = COMMAND_TIMEOUT_MS;
    const uint16_t result = atapi::issue_command(record);
    record.command = atapi::ATA_PACKET;

    expect_equal(result, atapi::RESULT_OK, "result");
    expect_equal(word_at(record.data_in, 0), IDENTIFY_GENERAL_CONFIGURATION,
                 "word 0, general configuration");
    char model[MODEL_LENGTH + 1];
    char expected_model[MODEL_LENGTH + 1];
    ata_string(model, record.data_in, MODEL_FIRST_WORD, MODEL_LENGTH);
    pad_with_blanks(expected_model, setup.model, MODEL_LENGTH);
    expect_text(model, expected_model, "model, words 27-46");
    char firmware[FIRMWARE_LENGTH + 1];
    char expected_firmware[FIRMWARE_LENGTH + 1];
    ata_string(firmware, record.data_in, FIRMWARE_FIRST_WORD, FIRMWARE_LENGTH);
    pad_with_blanks(expected_firmware, setup.revision, FIRMWARE_LENGTH);
    expect_text(firmware, expected_firmware, "firmware revision, words 23-26");
    // The device holds DRQ until the host has read all 256 words; with DRQ
    // clear and the buffer's stale bytes gone from the last word, the block
    // came in whole.
    expect_equal(drive_status(setup) & atapi::STATUS_DRQ, 0, "DRQ clear after the block");
    expect(word_at(record.data_in, atapi::IDENTIFY_WORDS - 1) != (STALE_BYTE << 8 | STALE_BYTE),
           "word 255 came from the device");
    expect(record.data_in[2 * atapi::IDENTIFY_WORDS] == STALE_BYTE, "nothing stored past word 255");
}

void check_inquiry(const machine_setup& setup) {
    if (!open_drive(setup)) {
        return;
    }
    section("inquiry, allocation length 36");
    fill_data_buffer();
    atapi::inquiry_data data = {};
    data.allocation_length = atapi::INQUIRY_STANDARD_LENGTH;
    expect_equal(atapi::inquiry(data, COMMAND_TIMEOUT_MS), atapi::RESULT_OK, "result");
    expect_count(data.bytes_received, atapi::INQUIRY_STANDARD_LENGTH, "bytes_received");
    expect_equal(data.device_type, atapi::DEVICE_TYPE_CDROM, "device type");
    expect_equal(data.removable, 1, "removable");
    expect_equal(data.response_format, 1, "response data format");
    expect_equal(data.additional_length, 31, "additional length");
    expect_text(data.vendor_id, QEMU_VENDOR, "vendor");
    expect_text(data.product_id, QEMU_PRODUCT, "product");
    char revision[REVISION_LENGTH + 1];
    pad_with_blanks(revision, setup.revision, REVISION_LENGTH);
    expect_text(data.product_revision, revision, "revision");
    expect(data.raw_data == atapi::command_record().data_in, "raw_data is the record's data_in");
    expect(data.vendor_specific[0] == static_cast<char>(STALE_BYTE),
           "vendor_specific holds the buffer's earlier bytes (36 sent)");

    section("inquiry, allocation length 5 (odd byte count)");
    if (odd_block_ends(setup)) {
        check_odd_inquiry(setup);
        return;
    }
    departure(
        "a data-in block with an odd byte count never ends: the word that holds the last "
        "byte reads 0000h and moves nothing, so DRQ stays set whatever the host reads");
    check_stuck_odd_inquiry(setup);
}

void check_test_unit_ready(const machine_setup& setup) {
    if (!open_drive(setup)) {
        return;
    }
    section("test_unit_ready");
    const uint16_t result = atapi::test_unit_ready(COMMAND_TIMEOUT_MS);
    if (setup.medium) {
        expect_equal(result, atapi::RESULT_OK, "with a medium");
    } else {
        expect_equal(result, NOT_READY_NO_MEDIUM, "without a medium: Error 20h, Status 41h");
    }
}

void check_device_reset(const machine_setup& setup) {
    if (!open_drive(setup)) {
        return;
    }
    section("reset_device (DEVICE RESET, 08h)");
    expect_equal(atapi::reset_device(), atapi::RESULT_OK, "result");
    const atapi::ata_command& record = atapi::command_record();
    expect_equal(record.command, atapi::ATA_PACKET, "record's command back to PACKET");
    expect_equal(record.flags, 0, "record's flags back to 0");
    atapi::task_file_snapshot snapshot;
    atapi::read_task_file(snapshot);
    expect_equal(snapshot.cylinder_high << 8 | snapshot.cylinder_low,
                 atapi::SIGNATURE_CYLINDER_HIGH << 8 | atapi::SIGNATURE_CYLINDER_LOW,
                 "Cylinder High/Low after it");
    expect_equal(snapshot.status, 0x00, "Status after it");
    departure("Error reads 00h after DEVICE RESET, not the 01h (no error) of the reset signature");
    expect_equal(snapshot.error, 0x00, "Error after it, as QEMU gives it");
    expect_whole_inquiry(setup, "INQUIRY after the reset");
}

}  // namespace bare_tests
