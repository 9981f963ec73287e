// Raw register access and the software reset of the test.
#include "tests/bare/raw_ide.h"

#include "atapi/command.h"
#include "console/clock.h"
#include "pc/bare/kernel.h"
#include "pc/pc.h"

using atapi::REG_ALTERNATE_STATUS;
using atapi::REG_DEVICE_CONTROL;
using atapi::REG_DRIVE_ADDRESS;
using atapi::REG_DRIVE_HEAD;
using atapi::REG_STATUS;

namespace bare_tests {

namespace {

// SRST has to stay set at least 5 us; each port read takes about 1 us on
// the ISA bus, so a few reads of Alternate Status hold it long enough.
constexpr unsigned SRST_HOLD_READS = 8;

// ATA wants at least 2 ms after SRST is released before the host looks at
// BSY. QEMU finishes its reset some time after the port write, and the
// device selected before the reset keeps answering afterwards (while
// Drive/Head reads DEV 0); so the test waits two timer ticks (55 to 110 ms)
// before it looks, and then selects the device it wants.
constexpr uint32_t RESET_SETTLE_TICKS = 2;

void settle_after_reset() {
    const uint32_t start = pc_bare::timer_ticks();
    while (pc_bare::timer_ticks() - start < RESET_SETTLE_TICKS) {
    }
}

}  // namespace

uint8_t read_register(const raw_channel& channel, uint16_t offset) {
    return pc::port_in8(static_cast<uint16_t>(channel.command_base + offset));
}

uint8_t read_alternate_status(const raw_channel& channel) {
    return pc::port_in8(static_cast<uint16_t>(channel.control_base + REG_ALTERNATE_STATUS));
}

uint8_t read_drive_address(const raw_channel& channel) {
    return pc::port_in8(static_cast<uint16_t>(channel.control_base + REG_DRIVE_ADDRESS));
}

void write_register(const raw_channel& channel, uint16_t offset, uint8_t value) {
    pc::port_out8(static_cast<uint16_t>(channel.command_base + offset), value);
}

void write_device_control(const raw_channel& channel, uint8_t value) {
    pc::port_out8(static_cast<uint16_t>(channel.control_base + REG_DEVICE_CONTROL), value);
}

bool wait_status(const raw_channel& channel, uint8_t mask, uint8_t value, uint32_t timeout_ms) {
    console::mark_status_clock();
    for (;;) {
        if ((read_register(channel, REG_STATUS) & mask) == value) {
            return true;
        }
        if (console::status_elapsed_ms() > timeout_ms) {
            return false;
        }
    }
}

void select_device(const raw_channel& channel, uint8_t device) {
    write_register(channel, REG_DRIVE_HEAD, device != 0 ? atapi::DRIVE_HEAD_DEVICE_BIT : 0);
}

bool software_reset(const raw_channel& channel, uint8_t device) {
    if (read_register(channel, REG_STATUS) == FLOATING_BUS) {
        return false;
    }
    write_device_control(channel, atapi::CONTROL_SRST | atapi::CONTROL_NIEN);
    for (unsigned i = 0; i < SRST_HOLD_READS; ++i) {
        read_alternate_status(channel);
    }
    write_device_control(channel, atapi::CONTROL_NIEN);
    settle_after_reset();
    const bool settled = wait_status(channel, atapi::STATUS_BSY, 0, RESET_TIMEOUT_MS);
    select_device(channel, device);
    return settled && wait_status(channel, atapi::STATUS_BSY, 0, RESET_TIMEOUT_MS);
}

bool start_raw_packet(const raw_channel& channel, uint8_t device,
                      const uint8_t (&packet)[atapi::PACKET_SIZE]) {
    constexpr unsigned BYTE_BITS = 8;
    constexpr uint32_t PACKET_TIMEOUT_MS = 1000;
    write_register(channel, atapi::REG_FEATURES, 0);
    write_register(channel, atapi::REG_CYLINDER_LOW, atapi::DEFAULT_BYTE_COUNT_LIMIT & 0xFF);
    write_register(channel, atapi::REG_CYLINDER_HIGH, atapi::DEFAULT_BYTE_COUNT_LIMIT >> BYTE_BITS);
    write_register(channel, atapi::REG_DRIVE_HEAD,
                   atapi::DRIVE_HEAD_BASE | (device != 0 ? atapi::DRIVE_HEAD_DEVICE_BIT : 0));
    write_register(channel, atapi::REG_COMMAND, atapi::ATA_PACKET);
    if (!wait_status(channel, atapi::STATUS_DRQ, atapi::STATUS_DRQ, PACKET_TIMEOUT_MS)) {
        return false;
    }
    for (size_t k = 0; k < atapi::PACKET_WORDS; ++k) {
        pc::port_out16(channel.command_base,
                       static_cast<uint16_t>(packet[2 * k] | packet[2 * k + 1] << BYTE_BITS));
    }
    return wait_status(channel, atapi::STATUS_BSY, 0, PACKET_TIMEOUT_MS);
}

}  // namespace bare_tests
