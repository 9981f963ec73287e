// The ATA register machine of the virtual PC's ATAPI CD-ROM drive, after
// the ATA/ATAPI command sets: the task file, BSY, DRQ and ERR, the reset
// signature, IDENTIFY PACKET DEVICE, DEVICE RESET, the PACKET protocol with
// its phases in Status and Interrupt Reason, data blocks within the host's
// byte count limit, and the interrupt request. What a packet does is the
// command set's (packet_commands.cpp, with the audio disc's commands in
// audio_disc.cpp).
//
// Everything happens at once inside the port access that starts it, so the
// host's waits see each phase at their first look, unless the drive is given
// phase delays: then it shows BSY for that long before a phase after the
// packet and enters the phase (with its interrupt) once the clock has passed
// it. The time a real drive takes to seek, spin up and reset comes from
// atapi_timing.cpp. The fault switches of ide.h bend it for tests.
#include <algorithm>
#include <array>
#include <vector>

#include "pc/host/audio_model.h"
#include "pc/host/clock.h"
#include "pc/host/ide.h"
#include "pc/host/ide_model.h"
#include "pc/host/packet_model.h"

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

// Error register bits after a packet command: the sense key in the high
// nibble, and ABRT with an illegal request's key.
constexpr uint8_t ERROR_ABRT = 0x04;
constexpr unsigned SENSE_KEY_SHIFT = 4;
constexpr uint8_t SENSE_ILLEGAL_REQUEST = 0x5;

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

// The halves of a 16-bit word on the bus: the low byte comes first.
constexpr unsigned BYTE_BITS = 8;
constexpr uint16_t LOW_BYTE = 0x00FF;

// What a register the drive does not have reads.
constexpr uint8_t NO_REGISTER = 0xFF;
constexpr uint16_t LARGEST_BLOCK = 0xFFFE;  // a byte count limit of 0 asks for the most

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

    std::vector<uint8_t> data_out;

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
        if (drive.now == phase::data_out) {
            packet_data_arrived(drive.packet.data(), drive.data_out);
        }
        packet_complete();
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

void abort_command() {
    drive.now = phase::idle;
    drive.status = DRDY | ERR;
    drive.error = ERROR_ABRT;
    raise_interrupt();
}

// Takes the phase delay before step, or runs it at once without one.
void after_phase_delay(due_step step);

// The whole packet has arrived: the command set runs it.
void run_packet() {
    drive.data_out.clear();
    begin_packet_command(drive.packet.data());
    if (current_ide_faults().unknown_phase) {
        drive.now = phase::stuck;
        drive.status = STATUS_TRANSFER;
        drive.sector_count = REASON_COD;  // DRQ with CoD after the packet: no phase
        return;
    }
    run_packet_command(drive.packet.data());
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

void after_phase_delay(due_step step) {
    const uint32_t delay = step == due_step::run_packet
                               ? cdrom_first_phase_delay_ms() + packet_seek_ms(drive.packet.data())
                               : cdrom_next_phase_delay_ms();
    if (delay == 0) {
        run_step(step);
        return;
    }
    drive.due = step;
    drive.due_at_ms = current_run_ms() + delay;
}

}  // namespace

// ------------------------------------ how the command set ends its commands

void packet_complete() {
    drive.now = phase::idle;
    drive.status = STATUS_READY;
    drive.sector_count = REASON_COMPLETE;
    raise_interrupt();
}

void packet_check_condition(uint8_t sense_key) {
    drive.now = phase::idle;
    drive.status = STATUS_CHECK;
    drive.error = static_cast<uint8_t>(sense_key << SENSE_KEY_SHIFT);
    if (sense_key == SENSE_ILLEGAL_REQUEST) {
        drive.error |= ERROR_ABRT;
    }
    drive.sector_count = REASON_COMPLETE;
    raise_interrupt();
}

void packet_reply(std::vector<uint8_t> reply, size_t allocation) {
    if (current_ide_faults().oversized_block) {
        reply.resize(OVERSIZED_BLOCK_BYTES, 0);
        allocation = OVERSIZED_BLOCK_BYTES;
    }
    drive.reply = std::move(reply);
    drive.transfer_length = std::min(drive.reply.size(), allocation);
    drive.transferred = 0;
    drive.now = phase::data_in;
    start_block();
}

void packet_take_data(size_t length) {
    drive.data_out.clear();
    drive.transfer_length = length;
    drive.transferred = 0;
    drive.now = phase::data_out;
    start_block();
}

// ----------------------------------------------- the drive as a whole

void swap_drive_model() {
    std::swap(drive, parked_drive);
    swap_packet_command_state();
}

void drive_power_on() {
    drive = drive_state{};
    reset_packet_command_state();
    stop_audio_play();
    drive_reset();
    drive_spin_up();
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
