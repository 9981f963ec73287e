// issue_command: the common start, the ATA task-file protocol and the ATAPI
// packet protocol.
#include "atapi/engine.h"
#include "atapi/channel.h"
#include "atapi/engine_parts.h"
#include "console/clock.h"
#include "console/output.h"
#include "pc/byte_order.h"
#include "pc/pc.h"

namespace atapi {

namespace {

constexpr char TRACE_DRDY_TIMEOUT[] = "DRDY not '1' \n";
constexpr char TRACE_TASK_FILE[] = "ATA Task File Command \n";
constexpr char TRACE_PACKET[] = "ATAPI Packet Command \n";

constexpr uint16_t IDENTIFY_BYTES = 2 * IDENTIFY_WORDS;

uint8_t low_byte(uint16_t value) {
    return static_cast<uint8_t>(value & LOW_BYTE);
}
uint8_t high_byte(uint16_t value) {
    return static_cast<uint8_t>(value >> BYTE_BITS);
}

void trace(const ata_command& record, const char* line) {
    if (TRACE_LINES && (record.flags & TRACE)) {
        console::print(line);
    }
}

// The device's answer to a command it ended with ERR: Error x 256 + the
// Status the wait that saw ERR read. Out of line: three places end so, and
// the driver's resident code counts every byte.
__attribute__((noinline)) uint16_t device_error(uint8_t status) {
    const uint8_t error = pc::port_in8(channel_registers().error);
    return static_cast<uint16_t>((error << BYTE_BITS) | status);
}

// The DRQ wait of a task-file command's data and of a packet: RESULT_OK,
// ERR_DRQ_TIMEOUT, or the device's answer when it ends the command with ERR
// instead (an ATA disk aborts the packet command at once).
uint16_t await_drq() {
    const status_wait drq = wait_drq();
    if (timed_out(drq)) {
        return ERR_DRQ_TIMEOUT;
    }
    if (!(status_of(drq) & STATUS_DRQ)) {
        return device_error(status_of(drq));  // ended by ERR
    }
    return RESULT_OK;
}

// A DRDY time-out under WAIT_DRDY never fails the command. Without it, one
// look at Status, and at Cylinder Low for the signature byte a packet device
// leaves there after a reset while DRDY is still clear.
bool device_is_ready(const ata_command& record) {
    const register_map& ports = channel_registers();
    if (record.flags & WAIT_DRDY) {
        // Status 00: no device drives the bits (an empty position beside a
        // device), or a packet device after a reset, which keeps DRDY clear
        // until it is identified; either way DRDY will not come, and the
        // command goes on at once instead of waiting out the limit.
        if (pc::port_in8(ports.status) == STATUS_NONE || !(status_of(wait_drdy()) & STATUS_DRDY)) {
            trace(record, TRACE_DRDY_TIMEOUT);
        }
        return true;
    }
    if (pc::port_in8(ports.status) & STATUS_DRDY) {
        return true;
    }
    return pc::port_in8(ports.cylinder_low) == SIGNATURE_CYLINDER_LOW;
}

uint16_t run_task_file(ata_command& record) {
    const register_map& ports = channel_registers();
    trace(record, TRACE_TASK_FILE);
    pc::port_out8(ports.error, record.features);
    pc::port_out8(ports.sector_count, record.sector_count);
    pc::port_out8(ports.sector_number, record.sector_number);
    pc::port_out8(ports.cylinder_low, low_byte(record.cylinder));
    pc::port_out8(ports.cylinder_high, high_byte(record.cylinder));
    pc::port_out8(ports.drive_head, record.drive_head);
    pc::port_out8(ports.status, record.command);

    const status_wait not_busy = wait_not_busy();
    if (timed_out(not_busy)) {
        return ERR_BUSY_TIMEOUT;
    }
    if (record.command == ATA_DEVICE_RESET) {
        return RESULT_OK;  // a reset ends when BSY clears; ERR means nothing here
    }
    if (status_of(not_busy) & STATUS_ERR) {
        return device_error(status_of(not_busy));
    }
    const uint16_t drq = await_drq();
    if (drq != RESULT_OK) {
        return drq;
    }
    if (record.command == ATA_IDENTIFY_PACKET_DEVICE) {
        data_area area = data_area_from(record.data_in, record.data_in_length);
        if (!read_block(area, IDENTIFY_BYTES, true)) {
            return ERR_DATA_OVERRUN;
        }
    }
    return RESULT_OK;
}

void send_packet(const ata_command& record) {
    const uint16_t data_port = channel_registers().data;
    for (size_t k = 0; k < PACKET_WORDS; ++k) {
        pc::port_out16(data_port, pc::load_le16(record.packet + 2 * k));
    }
}

// The areas and the running total of one packet command's data blocks.
struct transfer_state {
    data_area in;
    data_area out;
    uint32_t total;
    bool overrun;
};

// Moves the block of a data phase and stores the running total.
void move_block(ata_command& record, phase_result phase, uint16_t byte_count,
                transfer_state& transfer) {
    if (phase == PHASE_DATA_IN) {
        if (!read_block(transfer.in, byte_count, record.flags & WORD_INPUT)) {
            transfer.overrun = true;
        }
        if (record.flags & REWIND_IN) {
            transfer.in.next = transfer.in.start;
        }
        transfer.total += byte_count;
        record.bytes_in = transfer.total;
        return;
    }
    if (!write_block(transfer.out, byte_count)) {
        transfer.overrun = true;
    }
    transfer.total += byte_count;
    record.bytes_out = transfer.total;
}

void start_packet(const ata_command& record) {
    const register_map& ports = channel_registers();
    trace(record, TRACE_PACKET);
    pc::port_out8(ports.error, record.features);
    pc::port_out8(ports.cylinder_low, low_byte(record.cylinder));
    pc::port_out8(ports.cylinder_high, high_byte(record.cylinder));
    pc::port_out8(ports.drive_head, record.drive_head);
    pc::port_out8(ports.status, record.command);
}

// The device's phases after the packet, until completion or a failure.
uint16_t run_phases(ata_command& record) {
    transfer_state transfer = {input_area_of(record),
                               data_area_from(record.data_out, record.data_out_length), 0, false};
    for (;;) {
        if (channel_interrupt_line() != INTERRUPT_LINE_NONE && wait_irq() == WAIT_TIMED_OUT) {
            return ERR_IRQ_TIMEOUT;
        }
        const phase_wait shown = wait_phase();
        const phase_result phase = phase_of(shown);
        if (phase == PHASE_TIMED_OUT) {
            return ERR_PHASE_TIMEOUT;
        }
        record.elapsed = console::elapsed_ms();
        if (status_of(shown) & STATUS_ERR) {
            return device_error(status_of(shown));
        }
        if (phase == PHASE_COMPLETE) {
            // Blocks cut short at the data area's end still ran to completion.
            return transfer.overrun ? ERR_DATA_OVERRUN : RESULT_OK;
        }
        uint16_t byte_count = 0;
        if (wait_byte_count(byte_count) == WAIT_TIMED_OUT) {
            return ERR_PHASE_TIMEOUT;
        }
        move_block(record, phase, byte_count, transfer);
        // Each wait keeps to the limit on its own, but a device that shows
        // data phases without end would pass every one of them in time: the
        // command as a whole keeps to the limit too.
        if (record.elapsed > current_time_limit()) {
            return ERR_COMMAND_TIMEOUT;
        }
    }
}

uint16_t run_packet_on_held_line(ata_command& record) {
    start_packet(record);
    const uint16_t drq = await_drq();
    if (drq != RESULT_OK) {
        return drq;
    }
    // A request left from before (one the line held when it opened) is not
    // this command's; its first comes after the packet.
    forget_interrupt();
    send_packet(record);
    console::mark_clock();
    return run_phases(record);
}

// The interrupt line is held for the whole command and given back once, on
// every way out.
uint16_t run_packet(ata_command& record) {
    hold_interrupt_line();
    const uint16_t result = run_packet_on_held_line(record);
    release_interrupt_line();
    return result;
}

}  // namespace

uint16_t issue_command(ata_command& record) {
    set_time_limit(record.timeout);
    record.bytes_in = 0;
    record.bytes_out = 0;
    if (!channel_is_bound()) {
        return ERR_NO_CHANNEL;
    }
    if (!device_is_ready(record)) {
        return ERR_NOT_READY;
    }
    if (record.command == ATA_PACKET) {
        return run_packet(record);
    }
    return run_task_file(record);
}

}  // namespace atapi
