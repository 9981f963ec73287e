// The ATAPI CD-ROM drive of the virtual PC, after the ATA/ATAPI command
// sets: the reset signature, IDENTIFY PACKET DEVICE, DEVICE RESET, the
// PACKET protocol with its phases in Status and Interrupt Reason, byte
// counts within the host's limit, and the packet commands TEST UNIT READY,
// REQUEST SENSE, INQUIRY, READ (10), READ (12), READ CAPACITY, START STOP
// UNIT, PREVENT ALLOW MEDIUM REMOVAL and MODE SELECT (10), with a tray
// that opens and closes and UNIT ATTENTION after a change of disc. The
// commands of audio and the table of contents are the disc's
// (audio_disc.cpp).
//
// Everything happens at once inside the port access that starts it, so the
// host's waits see each phase at their first look, unless the drive is given
// phase delays: then it shows BSY for that long before a phase after the
// packet and enters the phase (with its interrupt) once the clock has passed
// it. The time a real drive takes to seek, spin up and reset comes from
// atapi_timing.cpp. The fault switches of ide.h bend it for tests.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "pc/host/audio_model.h"
#include "pc/host/clock.h"
#include "pc/host/ide.h"
#include "pc/host/ide_model.h"

namespace pc_host::detail {

namespace {

// Status bits.
constexpr uint8_t BSY = 0x80;
constexpr uint8_t DRDY = 0x40;
constexpr uint8_t DSC = 0x10;
constexpr uint8_t DRQ = 0x08;
constexpr uint8_t ERR = 0x01;
constexpr uint8_t STATUS_AFTER_RESET = 0x00;  // a packet device keeps DRDY clear
constexpr uint8_t STATUS_READY = DRDY | DSC;
constexpr uint8_t STATUS_TRANSFER = DRDY | DSC | DRQ;
constexpr uint8_t STATUS_CHECK = DRDY | DSC | ERR;

// Interrupt Reason bits.
constexpr uint8_t REASON_COD = 0x01;
constexpr uint8_t REASON_IO = 0x02;
constexpr uint8_t REASON_PACKET = REASON_COD;
constexpr uint8_t REASON_DATA_IN = REASON_IO;
constexpr uint8_t REASON_DATA_OUT = 0x00;
constexpr uint8_t REASON_COMPLETE = REASON_IO | REASON_COD;

// Error register bits: the sense key in the high nibble, ABRT.
constexpr uint8_t ERROR_ABRT = 0x04;
constexpr unsigned SENSE_KEY_SHIFT = 4;

// The reset signature.
constexpr uint8_t SIGNATURE_SECTOR_COUNT = 0x01;
constexpr uint8_t SIGNATURE_SECTOR_NUMBER = 0x01;
constexpr uint8_t SIGNATURE_CYLINDER_LOW = 0x14;
constexpr uint8_t SIGNATURE_CYLINDER_HIGH = 0xEB;
constexpr uint8_t SIGNATURE_ERROR = 0x01;  // diagnostics passed

// ATA commands.
constexpr uint8_t CMD_DEVICE_RESET = 0x08;
constexpr uint8_t CMD_PACKET = 0xA0;
constexpr uint8_t CMD_IDENTIFY_PACKET_DEVICE = 0xA1;

// Packet commands.
constexpr uint8_t OP_TEST_UNIT_READY = 0x00;
constexpr uint8_t OP_REQUEST_SENSE = 0x03;
constexpr uint8_t OP_INQUIRY = 0x12;
constexpr uint8_t OP_START_STOP_UNIT = 0x1B;
constexpr uint8_t OP_PREVENT_ALLOW = 0x1E;
constexpr uint8_t OP_READ_CAPACITY = 0x25;
constexpr uint8_t OP_READ_10 = 0x28;
constexpr uint8_t OP_MODE_SELECT_10 = 0x55;
constexpr uint8_t OP_READ_12 = 0xA8;

// Sense keys and additional sense codes.
constexpr uint8_t SENSE_NONE = 0x0;
constexpr uint8_t SENSE_NOT_READY = 0x2;
constexpr uint8_t SENSE_ILLEGAL_REQUEST = 0x5;
constexpr uint8_t SENSE_UNIT_ATTENTION = 0x6;
constexpr uint8_t ASC_NONE = 0x00;
constexpr uint8_t ASC_NOT_READY = 0x04;
constexpr uint8_t ASCQ_BECOMING_READY = 0x01;
constexpr uint8_t ASC_INVALID_OPERATION = 0x20;
constexpr uint8_t ASC_LBA_OUT_OF_RANGE = 0x21;
constexpr uint8_t ASC_INVALID_FIELD = 0x24;
constexpr uint8_t ASC_MEDIUM_NOT_PRESENT = 0x3A;
constexpr uint8_t ASC_MEDIUM_MAY_HAVE_CHANGED = 0x28;
constexpr uint8_t ASC_REMOVAL_PREVENTED = 0x53;
constexpr uint8_t ASC_ILLEGAL_MODE_FOR_TRACK = 0x64;
constexpr uint8_t ASCQ_NONE = 0x00;
constexpr uint8_t ASCQ_REMOVAL_PREVENTED = 0x02;

constexpr size_t PACKET_BYTES = 12;
// Fields of the packets: the operation code, INQUIRY's EVPD bit and the
// allocation length of INQUIRY and REQUEST SENSE, READ (10)'s block address,
// and the transfer or parameter list length of READ (10) and MODE SELECT (10).
constexpr size_t PACKET_OPERATION = 0;
constexpr size_t PACKET_EVPD = 1;
constexpr uint8_t EVPD_BIT = 0x01;
constexpr size_t PACKET_ALLOCATION_LENGTH = 4;
constexpr size_t PACKET_LBA = 2, LBA_BYTES = 4;
constexpr size_t PACKET_LENGTH = 7, LENGTH_BYTES = 2;
constexpr size_t PACKET_LENGTH_12 = 6, LENGTH_BYTES_12 = 4;
// START STOP UNIT's byte 4 and PREVENT ALLOW MEDIUM REMOVAL's byte 4.
constexpr size_t PACKET_START_STOP = 4;
constexpr uint8_t START_BIT = 0x01;
constexpr uint8_t LOAD_EJECT_BIT = 0x02;
constexpr size_t PACKET_PREVENT = 4;
constexpr uint8_t PREVENT_BIT = 0x01;
// READ CAPACITY data: the last block's address and the block length.
constexpr size_t CAPACITY_LENGTH = 8;
constexpr size_t CAPACITY_LAST_LBA = 0, CAPACITY_BLOCK_LENGTH = 4;

// The halves of a 16-bit word on the bus: the low byte comes first.
constexpr unsigned BYTE_BITS = 8;
constexpr uint16_t LOW_BYTE = 0x00FF;

// What a register the drive does not have reads.
constexpr uint8_t NO_REGISTER = 0xFF;
constexpr uint16_t IDENTIFY_WORDS = 256;
constexpr uint16_t LARGEST_BLOCK = 0xFFFE;  // a byte count limit of 0 asks for the most

// Standard INQUIRY data.
constexpr uint8_t DEVICE_TYPE_CDROM = 0x05;
constexpr uint8_t REMOVABLE_BIT = 0x80;
constexpr uint8_t ANSI_VERSION = 0x00;
constexpr uint8_t RESPONSE_FORMAT = 0x21;  // ATAPI version 2, format 1
constexpr size_t INQUIRY_DEVICE_TYPE = 0;
constexpr size_t INQUIRY_REMOVABLE = 1;
constexpr size_t INQUIRY_VERSIONS = 2;
constexpr size_t INQUIRY_RESPONSE_FORMAT = 3;
constexpr size_t INQUIRY_ADDITIONAL_LENGTH = 4;  // the bytes after this one
constexpr size_t INQUIRY_LENGTH = 36;
constexpr size_t INQUIRY_ODD_LENGTH = 37;
constexpr size_t VENDOR_AT = 8, VENDOR_SIZE = 8;
constexpr size_t PRODUCT_AT = 16, PRODUCT_SIZE = 16;
constexpr size_t REVISION_AT = 32, REVISION_SIZE = 4;

constexpr size_t SENSE_LENGTH = 18;
constexpr uint8_t SENSE_CURRENT_FIXED = 0x70;
// Fields of the fixed-format sense data.
constexpr size_t SENSE_RESPONSE_CODE = 0;
constexpr size_t SENSE_KEY = 2;
constexpr size_t SENSE_ADDITIONAL_LENGTH = 7;  // the bytes after this one
constexpr size_t SENSE_CODE = 12;
constexpr size_t SENSE_CODE_QUALIFIER = 13;

// IDENTIFY PACKET DEVICE words.
constexpr uint16_t IDENTIFY_CONFIGURATION = 0x85C0;  // ATAPI, CD-ROM, removable, 12-byte packets
constexpr size_t IDENTIFY_MODEL_WORD = 27;
constexpr size_t IDENTIFY_MODEL_WORDS = 20;

// forced_alternate_status when no forced value stands: Alternate Status
// shows Status.
constexpr int NOT_FORCED = -1;

enum class phase : uint8_t {
    idle,
    packet,    // DRQ for the command packet
    data_in,   // a data-in block waits to be read
    data_out,  // a data-out block waits to be written
    identify,  // the identification block waits to be read
    stuck,     // shows a phase that is none (unknown_phase)
};

// What a drive busy for its phase delay does when the delay is over.
enum class due_step : uint8_t {
    none,
    run_packet,  // the packet has arrived: run it
    next_block,  // a block has been moved: offer the next one or complete
    reset_done,  // a DEVICE RESET is over
};

struct drive_state {
    // Registers as the drive holds them.
    uint8_t error = 0;
    uint8_t features = 0;
    uint8_t sector_count = 0;
    uint8_t sector_number = 0;
    uint8_t cylinder_low = 0;
    uint8_t cylinder_high = 0;
    uint8_t drive_head = 0;
    uint8_t status = 0;
    int forced_alternate_status = NOT_FORCED;
    bool interrupt = false;

    phase now = phase::idle;
    std::array<uint8_t, PACKET_BYTES> packet{};
    size_t packet_filled = 0;
    uint16_t byte_limit = 0;

    // The reply (data-in) or the data expected (data-out) of the command.
    std::vector<uint8_t> reply;
    size_t transfer_length = 0;
    size_t transferred = 0;  // bytes of finished blocks
    uint16_t block_bytes = 0;
    uint16_t block_done = 0;  // bytes of the current block moved so far

    uint8_t sense_key = SENSE_NONE;
    uint8_t sense_code = ASC_NONE;
    uint8_t sense_qualifier = ASCQ_NONE;
    std::vector<uint8_t> data_out;

    // The medium side: the tray, the host's lock on it, and a change of
    // disc not yet reported.
    bool tray_open = false;
    bool removal_prevented = false;
    bool unit_attention = false;

    // While a step is due the drive is busy: Status shows BSY alone and
    // the Data register moves nothing.
    due_step due = due_step::none;
    int64_t due_at_ms = 0;
};

drive_state drive;
// The other emulated drive's state while this one is the machine's current
// drive (drive_pair.cpp swaps them).
drive_state parked_drive;

void raise_interrupt() {
    if (!current_ide_faults().no_interrupt) {
        drive.interrupt = true;
        drive_interrupt_changed();
    }
}

void clear_interrupt() {
    if (drive.interrupt) {
        drive.interrupt = false;
        drive_interrupt_changed();
    }
}

void put_signature() {
    drive.sector_count = SIGNATURE_SECTOR_COUNT;
    drive.sector_number = SIGNATURE_SECTOR_NUMBER;
    drive.cylinder_low = SIGNATURE_CYLINDER_LOW;
    drive.cylinder_high = SIGNATURE_CYLINDER_HIGH;
}

void set_byte_count(uint16_t count) {
    drive.cylinder_low = static_cast<uint8_t>(count & LOW_BYTE);
    drive.cylinder_high = static_cast<uint8_t>(count >> BYTE_BITS);
}

void complete() {
    drive.now = phase::idle;
    drive.status = STATUS_READY;
    drive.sector_count = REASON_COMPLETE;
    raise_interrupt();
}

void check_condition(uint8_t sense_key, uint8_t sense_code, uint8_t qualifier = ASCQ_NONE) {
    drive.sense_key = sense_key;
    drive.sense_code = sense_code;
    drive.sense_qualifier = qualifier;
    drive.now = phase::idle;
    drive.status = STATUS_CHECK;
    drive.error = static_cast<uint8_t>(sense_key << SENSE_KEY_SHIFT);
    if (sense_key == SENSE_ILLEGAL_REQUEST) {
        drive.error |= ERROR_ABRT;
    }
    drive.sector_count = REASON_COMPLETE;
    raise_interrupt();
}

void abort_command() {
    drive.now = phase::idle;
    drive.status = DRDY | ERR;
    drive.error = ERROR_ABRT;
    raise_interrupt();
}

// The host's limit for one block: even, and 0 read as the largest.
uint16_t even_limit() {
    const uint16_t limit = drive.byte_limit == 0 ? LARGEST_BLOCK : drive.byte_limit;
    return static_cast<uint16_t>(limit & ~1u);
}

void start_block() {
    if (drive.transferred == drive.transfer_length && current_ide_faults().endless_blocks) {
        drive.transferred = 0;  // the same data once more, for ever
    }
    const size_t left = drive.transfer_length - drive.transferred;
    if (left == 0) {
        if (drive.now == phase::data_out && drive.packet[PACKET_OPERATION] == OP_MODE_SELECT_10) {
            take_mode_select_data(drive.data_out);
        }
        complete();
        return;
    }
    size_t block = std::min<size_t>(left, even_limit());
    if (drive.now == phase::data_in && current_ide_faults().oversized_block) {
        block = std::min<size_t>(left, LARGEST_BLOCK);
    }
    drive.block_bytes = static_cast<uint16_t>(block);
    drive.block_done = 0;
    const bool hide_count = drive.now == phase::data_in && current_ide_faults().zero_byte_count;
    set_byte_count(hide_count ? 0 : drive.block_bytes);
    drive.sector_count = drive.now == phase::data_in ? REASON_DATA_IN : REASON_DATA_OUT;
    drive.status = STATUS_TRANSFER;
    raise_interrupt();
}

void send_reply(std::vector<uint8_t> reply, size_t allocation) {
    if (current_ide_faults().oversized_block) {
        reply.resize(OVERSIZED_BLOCK_BYTES, 0);
        allocation = OVERSIZED_BLOCK_BYTES;
    }
    drive.reply = std::move(reply);
    drive.transfer_length = std::min(drive.reply.size(), allocation);
    drive.transferred = 0;
    drive.now = phase::data_in;
    drive.sense_key = SENSE_NONE;
    drive.sense_code = ASC_NONE;
    drive.sense_qualifier = ASCQ_NONE;
    start_block();
}

void take_data(size_t length) {
    drive.data_out.clear();
    drive.transfer_length = length;
    drive.transferred = 0;
    drive.now = phase::data_out;
    start_block();
}

void put_text(std::vector<uint8_t>& bytes, size_t at, size_t size, const std::string& text) {
    for (size_t i = 0; i < size; ++i) {
        bytes[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
    }
}

// Set by ide.cpp's identity; read here through the accessors below.
std::string vendor = DEFAULT_CDROM_VENDOR;
std::string product = DEFAULT_CDROM_PRODUCT;
std::string revision = DEFAULT_CDROM_REVISION;

std::vector<uint8_t> inquiry_reply() {
    const bool odd = current_ide_faults().odd_byte_count;
    std::vector<uint8_t> reply(odd ? INQUIRY_ODD_LENGTH : INQUIRY_LENGTH, 0);
    reply[INQUIRY_DEVICE_TYPE] = DEVICE_TYPE_CDROM;
    reply[INQUIRY_REMOVABLE] = REMOVABLE_BIT;
    reply[INQUIRY_VERSIONS] = ANSI_VERSION;
    reply[INQUIRY_RESPONSE_FORMAT] = RESPONSE_FORMAT;
    reply[INQUIRY_ADDITIONAL_LENGTH] =
        static_cast<uint8_t>(reply.size() - (INQUIRY_ADDITIONAL_LENGTH + 1));
    put_text(reply, VENDOR_AT, VENDOR_SIZE, vendor);
    put_text(reply, PRODUCT_AT, PRODUCT_SIZE, product);
    put_text(reply, REVISION_AT, REVISION_SIZE, revision);
    if (odd) {
        reply[INQUIRY_LENGTH] = 'Z';  // one vendor-specific byte
    }
    return reply;
}

std::vector<uint8_t> sense_reply() {
    std::vector<uint8_t> reply(SENSE_LENGTH, 0);
    reply[SENSE_RESPONSE_CODE] = SENSE_CURRENT_FIXED;
    reply[SENSE_KEY] = drive.sense_key;
    reply[SENSE_ADDITIONAL_LENGTH] =
        static_cast<uint8_t>(SENSE_LENGTH - (SENSE_ADDITIONAL_LENGTH + 1));
    reply[SENSE_CODE] = drive.sense_code;
    reply[SENSE_CODE_QUALIFIER] = drive.sense_qualifier;
    return reply;
}

uint32_t big_endian(size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = (value << BYTE_BITS) | drive.packet[at + i];
    }
    return value;
}

void put_big_endian(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < LBA_BYTES; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (BYTE_BITS * (LBA_BYTES - 1 - i)));
    }
}

// A disc lies in a closed tray.
bool medium_readable() {
    return cdrom_medium_loaded() && !drive.tray_open;
}

// READ (10) and READ (12): count sectors from lba, in blocks the host's
// limit allows.
void run_read(uint32_t lba, uint32_t count) {
    if (!medium_readable()) {
        check_condition(SENSE_NOT_READY, ASC_MEDIUM_NOT_PRESENT);
        return;
    }
    if (read_leaves_data_track(lba, count)) {
        check_condition(SENSE_ILLEGAL_REQUEST, ASC_ILLEGAL_MODE_FOR_TRACK);
        return;
    }
    const uint32_t sectors = cdrom_sector_count();
    if (lba > sectors || count > sectors - lba) {
        check_condition(SENSE_ILLEGAL_REQUEST, ASC_LBA_OUT_OF_RANGE);
        return;
    }
    std::vector<uint8_t> reply(static_cast<size_t>(count) * CDROM_SECTOR_SIZE);
    for (uint32_t i = 0; i < count; ++i) {
        read_cdrom_sector(lba + i, reply.data() + static_cast<size_t>(i) * CDROM_SECTOR_SIZE);
    }
    // The size is taken before the vector is moved: the order in which
    // arguments are evaluated is the compiler's choice.
    const size_t bytes = reply.size();
    send_reply(std::move(reply), bytes);
}

void run_read_10() {
    run_read(big_endian(PACKET_LBA, LBA_BYTES), big_endian(PACKET_LENGTH, LENGTH_BYTES));
}

void run_read_12() {
    run_read(big_endian(PACKET_LBA, LBA_BYTES), big_endian(PACKET_LENGTH_12, LENGTH_BYTES_12));
}

void run_read_capacity() {
    if (!medium_readable()) {
        check_condition(SENSE_NOT_READY, ASC_MEDIUM_NOT_PRESENT);
        return;
    }
    std::vector<uint8_t> reply(CAPACITY_LENGTH, 0);
    put_big_endian(reply, CAPACITY_LAST_LBA, last_disc_lba());
    put_big_endian(reply, CAPACITY_BLOCK_LENGTH, CDROM_SECTOR_SIZE);
    send_reply(std::move(reply), CAPACITY_LENGTH);
}

// LoEj with Start clear opens the tray (refused while the host prevents
// removal), LoEj with Start closes it; without LoEj the disc spins up or
// down, which changes nothing here.
void run_start_stop_unit() {
    const uint8_t bits = drive.packet[PACKET_START_STOP];
    if (!(bits & LOAD_EJECT_BIT)) {
        complete();
        return;
    }
    if (bits & START_BIT) {
        const bool was_open = drive.tray_open;
        drive.tray_open = false;
        drive.unit_attention = drive.unit_attention || (was_open && cdrom_medium_loaded());
        if (was_open) {
            drive_spin_up();
        }
        complete();
        return;
    }
    if (drive.removal_prevented) {
        check_condition(SENSE_ILLEGAL_REQUEST, ASC_REMOVAL_PREVENTED, ASCQ_REMOVAL_PREVENTED);
        return;
    }
    drive.tray_open = true;
    stop_audio_play();
    complete();
}

void run_prevent_allow() {
    drive.removal_prevented = drive.packet[PACKET_PREVENT] & PREVENT_BIT;
    complete();
}

void run_test_unit_ready() {
    if (medium_readable()) {
        complete();
    } else {
        check_condition(SENSE_NOT_READY, ASC_MEDIUM_NOT_PRESENT);
    }
}

void run_inquiry() {
    if (drive.packet[PACKET_EVPD] & EVPD_BIT) {
        check_condition(SENSE_ILLEGAL_REQUEST, ASC_INVALID_FIELD);  // no VPD pages
    } else {
        send_reply(inquiry_reply(), drive.packet[PACKET_ALLOCATION_LENGTH]);
    }
}

// The commands that need the disc spinning.
bool needs_spinning_disc(uint8_t operation) {
    return operation == OP_TEST_UNIT_READY || operation == OP_READ_10 || operation == OP_READ_12 ||
           operation == OP_READ_CAPACITY;
}

// The audio disc's commands, and "invalid operation" for what it does not know.
void run_audio_answer(audio_answer answer) {
    switch (answer.kind) {
        case audio_answer_kind::reply:
            send_reply(std::move(answer.reply), answer.allocation);
            return;
        case audio_answer_kind::complete:
            complete();
            return;
        case audio_answer_kind::check:
            check_condition(answer.sense_key, answer.sense_code);
            return;
        case audio_answer_kind::take_data:
            take_data(answer.data_length);
            return;
        default:
            check_condition(SENSE_ILLEGAL_REQUEST, ASC_INVALID_OPERATION);
            return;
    }
}

void run_operation(uint8_t operation) {
    if (needs_spinning_disc(operation) && medium_readable() && drive_becoming_ready()) {
        check_condition(SENSE_NOT_READY, ASC_NOT_READY, ASCQ_BECOMING_READY);
        return;
    }
    switch (operation) {
        case OP_TEST_UNIT_READY:
            run_test_unit_ready();
            return;
        case OP_REQUEST_SENSE:
            send_reply(sense_reply(), drive.packet[PACKET_ALLOCATION_LENGTH]);
            return;
        case OP_INQUIRY:
            run_inquiry();
            return;
        case OP_READ_10:
            run_read_10();
            return;
        case OP_READ_12:
            run_read_12();
            return;
        case OP_READ_CAPACITY:
            run_read_capacity();
            return;
        case OP_START_STOP_UNIT:
            run_start_stop_unit();
            return;
        case OP_PREVENT_ALLOW:
            run_prevent_allow();
            return;
        case OP_MODE_SELECT_10:
            take_data(big_endian(PACKET_LENGTH, LENGTH_BYTES));
            return;
        default:
            run_audio_answer(run_audio_packet(drive.packet.data(), medium_readable()));
            return;
    }
}

// Takes the phase delay before step, or runs it at once without one.
void after_phase_delay(due_step step);

// The whole packet has arrived: run it.
void run_packet() {
    const uint8_t operation = drive.packet[PACKET_OPERATION];
    drive.data_out.clear();
    if (operation != OP_REQUEST_SENSE) {
        drive.sense_key = SENSE_NONE;
        drive.sense_code = ASC_NONE;
        drive.sense_qualifier = ASCQ_NONE;
    }
    if (current_ide_faults().unknown_phase) {
        drive.now = phase::stuck;
        drive.status = STATUS_TRANSFER;
        drive.sector_count = REASON_COD;  // DRQ with CoD after the packet: no phase
        return;
    }
    // A change of disc is reported once, to the first command that is not
    // INQUIRY or REQUEST SENSE, which fails with it.
    if (drive.unit_attention && operation != OP_INQUIRY && operation != OP_REQUEST_SENSE) {
        drive.unit_attention = false;
        check_condition(SENSE_UNIT_ATTENTION, ASC_MEDIUM_MAY_HAVE_CHANGED);
        return;
    }
    run_operation(operation);
}

std::vector<uint8_t> identify_block() {
    std::vector<uint8_t> block(2 * IDENTIFY_WORDS, 0);
    block[0] = IDENTIFY_CONFIGURATION & LOW_BYTE;
    block[1] = IDENTIFY_CONFIGURATION >> BYTE_BITS;
    // The model name: ATA strings hold two characters per word, the first
    // in the high byte.
    std::string model = vendor + " " + product;
    model.resize(2 * IDENTIFY_MODEL_WORDS, ' ');
    for (size_t i = 0; i < model.size(); i += 2) {
        const size_t at = 2 * IDENTIFY_MODEL_WORD + i;
        block[at] = static_cast<uint8_t>(model[i + 1]);
        block[at + 1] = static_cast<uint8_t>(model[i]);
    }
    return block;
}

void start_packet_command() {
    drive.byte_limit =
        static_cast<uint16_t>(drive.cylinder_low | (drive.cylinder_high << BYTE_BITS));
    drive.packet_filled = 0;
    if (current_ide_faults().drq_never) {
        drive.status = STATUS_READY;  // takes the command, never asks for the packet
        return;
    }
    drive.now = phase::packet;
    drive.status = STATUS_TRANSFER;
    drive.sector_count = REASON_PACKET;
}

void start_identify() {
    if (current_ide_faults().drq_never) {
        drive.status = STATUS_READY;
        return;
    }
    drive.reply = identify_block();
    drive.transfer_length = drive.reply.size();
    drive.transferred = 0;
    drive.block_bytes = static_cast<uint16_t>(drive.reply.size());
    drive.block_done = 0;
    drive.now = phase::identify;
    drive.status = STATUS_TRANSFER;
    raise_interrupt();
}

// DEVICE RESET: at once, or after the drive's reset time with BSY.
void start_device_reset() {
    if (drive_reset_ms() == 0) {
        drive_reset();
        return;
    }
    drive.due = due_step::reset_done;
    drive.due_at_ms = current_run_ms() + drive_reset_ms();
}

void run_command(uint8_t command) {
    drive.due = due_step::none;  // a new command ends whatever the drive was busy with
    clear_interrupt();
    drive.error = 0;
    drive.forced_alternate_status = NOT_FORCED;
    switch (command) {
        case CMD_DEVICE_RESET:
            start_device_reset();
            return;
        case CMD_PACKET:
            start_packet_command();
            return;
        case CMD_IDENTIFY_PACKET_DEVICE:
            start_identify();
            return;
        default:
            // Other ATA commands are not for a packet device; IDENTIFY
            // DEVICE among them, which leaves the signature for the host.
            put_signature();
            abort_command();
            return;
    }
}

// Status as the host sees it.
uint8_t drive_status() {
    if (current_ide_faults().busy_stuck || drive.due != due_step::none) {
        return current_ide_faults().busy_keeps_bits ? uint8_t(BSY | drive.status) : BSY;
    }
    return drive.status;
}

void finish_block() {
    drive.transferred += drive.block_bytes;
    if (drive.now == phase::identify) {
        drive.now = phase::idle;
        drive.status = STATUS_READY;
        return;
    }
    after_phase_delay(due_step::next_block);
}

void run_step(due_step step) {
    if (step == due_step::run_packet) {
        run_packet();
    } else if (step == due_step::next_block) {
        start_block();
    } else if (step == due_step::reset_done) {
        drive_reset();
    }
}

// The seek a READ makes before its first block; none for other commands.
uint32_t seek_of_packet() {
    const uint8_t operation = drive.packet[PACKET_OPERATION];
    if (operation == OP_READ_10) {
        return drive_seek_ms(big_endian(PACKET_LBA, LBA_BYTES),
                             big_endian(PACKET_LENGTH, LENGTH_BYTES));
    }
    if (operation == OP_READ_12) {
        return drive_seek_ms(big_endian(PACKET_LBA, LBA_BYTES),
                             big_endian(PACKET_LENGTH_12, LENGTH_BYTES_12));
    }
    return 0;
}

void after_phase_delay(due_step step) {
    const uint32_t delay = step == due_step::run_packet
                               ? cdrom_first_phase_delay_ms() + seek_of_packet()
                               : cdrom_next_phase_delay_ms();
    if (delay == 0) {
        run_step(step);
        return;
    }
    drive.due = step;
    drive.due_at_ms = current_run_ms() + delay;
}

}  // namespace

void set_drive_identity(const std::string& new_vendor, const std::string& new_product,
                        const std::string& new_revision) {
    vendor = new_vendor;
    product = new_product;
    revision = new_revision;
}

void swap_drive_model() {
    std::swap(drive, parked_drive);
}

void drive_power_on() {
    drive = drive_state{};
    stop_audio_play();
    drive_reset();
    drive_spin_up();
}

void drive_medium_changed() {
    drive.tray_open = false;
    stop_audio_play();
    drive.unit_attention = true;
    drive_spin_up();
}

bool drive_tray_open() {
    return drive.tray_open;
}

bool drive_removal_prevented() {
    return drive.removal_prevented;
}

void drive_reset() {
    drive.now = phase::idle;
    drive.due = due_step::none;
    drive.packet_filled = 0;
    drive.reply.clear();
    drive.transfer_length = 0;
    drive.transferred = 0;
    put_signature();
    drive.error = current_ide_faults().reset_error_zero ? 0 : SIGNATURE_ERROR;
    drive.drive_head &= DRIVE_HEAD_DEVICE;
    drive.status = current_ide_faults().reset_sets_err ? ERR : STATUS_AFTER_RESET;
    drive.forced_alternate_status = NOT_FORCED;
    drive.interrupt = false;
    drive_interrupt_changed();
}

uint8_t drive_alternate_status() {
    if (drive.forced_alternate_status != NOT_FORCED && !current_ide_faults().busy_stuck) {
        return static_cast<uint8_t>(drive.forced_alternate_status);
    }
    return drive_status();
}

void force_drive_registers(uint8_t status, uint8_t alternate_status, uint8_t error,
                           uint8_t sector_count, uint8_t sector_number, uint8_t cylinder_low,
                           uint8_t cylinder_high, uint8_t drive_head) {
    drive.status = status;
    drive.forced_alternate_status = alternate_status;
    drive.error = error;
    drive.sector_count = sector_count;
    drive.sector_number = sector_number;
    drive.cylinder_low = cylinder_low;
    drive.cylinder_high = cylinder_high;
    drive.drive_head = drive_head;
}

uint8_t drive_read_register(uint8_t offset) {
    switch (offset) {
        case TASK_ERROR:
            return drive.error;
        case TASK_SECTOR_COUNT:
            return drive.sector_count;
        case TASK_SECTOR_NUMBER:
            return drive.sector_number;
        case TASK_CYLINDER_LOW:
            return drive.cylinder_low;
        case TASK_CYLINDER_HIGH:
            return drive.cylinder_high;
        case TASK_DRIVE_HEAD:
            return drive.drive_head;
        case TASK_STATUS:
            clear_interrupt();
            return drive_status();
        default:
            return NO_REGISTER;
    }
}

void drive_write_register(uint8_t offset, uint8_t value) {
    if (current_ide_faults().busy_stuck && offset != TASK_STATUS) {
        return;  // a busy drive owns its registers
    }
    switch (offset) {
        case TASK_ERROR:
            drive.features = value;
            return;
        case TASK_SECTOR_COUNT:
            drive.sector_count = value;
            return;
        case TASK_SECTOR_NUMBER:
            drive.sector_number = value;
            return;
        case TASK_CYLINDER_LOW:
            drive.cylinder_low = value;
            return;
        case TASK_CYLINDER_HIGH:
            drive.cylinder_high = value;
            return;
        case TASK_DRIVE_HEAD:
            drive.drive_head = value;
            return;
        case TASK_STATUS:
            if (!current_ide_faults().busy_stuck) {
                run_command(value);
            }
            return;
        default:
            return;
    }
}

void drive_catch_up() {
    if (drive.due != due_step::none && current_run_ms() >= drive.due_at_ms) {
        const due_step step = drive.due;
        drive.due = due_step::none;
        run_step(step);
    }
}

uint16_t drive_read_data() {
    if (drive.due != due_step::none) {
        return 0;
    }
    if (drive.now != phase::data_in && drive.now != phase::identify) {
        return 0;
    }
    const bool last_byte_only = drive.block_done + 1u == drive.block_bytes;
    if (last_byte_only && drive.now == phase::data_in && current_ide_faults().odd_block_stuck) {
        return 0;  // refuses to read past the block's end, and the block never ends
    }
    const size_t at = drive.transferred + drive.block_done;
    const uint8_t low = at < drive.reply.size() ? drive.reply[at] : 0;
    // The pad byte of an odd block is not data: it reads as zero.
    const bool has_high = drive.block_done + 1u < drive.block_bytes && at + 1 < drive.reply.size();
    const uint8_t high = has_high ? drive.reply[at + 1] : 0;
    drive.block_done =
        static_cast<uint16_t>(std::min<uint32_t>(drive.block_done + 2u, drive.block_bytes));
    if (drive.block_done == drive.block_bytes) {
        finish_block();
    }
    return static_cast<uint16_t>(low | (high << BYTE_BITS));
}

void drive_write_data(uint16_t word) {
    if (drive.due != due_step::none) {
        return;
    }
    if (drive.now == phase::packet) {
        drive.packet[drive.packet_filled++] = static_cast<uint8_t>(word & LOW_BYTE);
        drive.packet[drive.packet_filled++] = static_cast<uint8_t>(word >> BYTE_BITS);
        if (drive.packet_filled == PACKET_BYTES) {
            drive.packet_filled = 0;
            after_phase_delay(due_step::run_packet);
        }
        return;
    }
    if (drive.now != phase::data_out) {
        return;
    }
    drive.data_out.push_back(static_cast<uint8_t>(word & LOW_BYTE));
    if (drive.block_done + 1u < drive.block_bytes) {
        drive.data_out.push_back(static_cast<uint8_t>(word >> BYTE_BITS));
    }
    drive.block_done =
        static_cast<uint16_t>(std::min<uint32_t>(drive.block_done + 2u, drive.block_bytes));
    if (drive.block_done == drive.block_bytes) {
        finish_block();
    }
}

bool drive_interrupt_requested() {
    return drive.interrupt;
}

const std::vector<uint8_t>& drive_data_out() {
    return drive.data_out;
}

}  // namespace pc_host::detail
