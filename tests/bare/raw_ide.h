// The test's own access to QEMU's IDE channels, beside the library: the
// software reset the library does not have, and raw register reads, so what
// the library reports can be held against what the device shows. Register
// offsets and bits are the library's (atapi/registers.h).
#pragma once

#include <cstdint>

#include "atapi/channel.h"
#include "atapi/engine.h"
#include "atapi/registers.h"

namespace bare_tests {

constexpr uint8_t CONTROL_INTERRUPTS_ON = 0x00;  // nIEN clear, no reset
// QEMU keeps Drive/Head bits 7 and 5 set whatever is written.
constexpr uint8_t DRIVE_HEAD_OBSOLETE_BITS = 0xA0;

constexpr uint32_t RESET_TIMEOUT_MS = 2000;

// Status with nothing driving the bus (no controller at the ports).
constexpr uint8_t FLOATING_BUS = 0xFF;

// The channels of the library's built-in table (the PC's primary and
// secondary channel and a third one, where nothing answers on QEMU's pc
// machine), with the IRQ line, vector and slave mask bit each has under DOS.
struct raw_channel {
    uint16_t command_base;
    uint16_t control_base;
    uint8_t irq;
    uint8_t vector;
    uint8_t slave_mask_bit;
};
constexpr unsigned CHANNEL_COUNT = atapi::ADAPTER_COUNT;
constexpr raw_channel channel_from_row(unsigned index, uint8_t irq, uint8_t vector,
                                       uint8_t mask_bit) {
    return {atapi::BUILT_IN_ADAPTERS.rows[index].command_base,
            atapi::BUILT_IN_ADAPTERS.rows[index].control_base, irq, vector, mask_bit};
}
constexpr raw_channel CHANNELS[CHANNEL_COUNT] = {
    channel_from_row(0, atapi::IRQ_LINE_14, atapi::VECTOR_IRQ_14, atapi::SLAVE_MASK_IRQ_14),
    channel_from_row(1, atapi::IRQ_LINE_15, atapi::VECTOR_IRQ_15, atapi::SLAVE_MASK_IRQ_15),
    channel_from_row(2, atapi::IRQ_NONE, 0, 0),
};
inline bool has_irq_line(const raw_channel& channel) {
    return channel.irq != atapi::IRQ_NONE;
}

constexpr unsigned POSITION_COUNT = 2 * CHANNEL_COUNT;  // open_channel selectors 0-5
inline const raw_channel& channel_of(unsigned selector) {
    return CHANNELS[selector >> 1];
}
inline uint8_t device_of(unsigned selector) {
    return static_cast<uint8_t>(selector & 1);
}

uint8_t read_register(const raw_channel& channel, uint16_t offset);
uint8_t read_alternate_status(const raw_channel& channel);
uint8_t read_drive_address(const raw_channel& channel);
void write_register(const raw_channel& channel, uint16_t offset, uint8_t value);
void write_device_control(const raw_channel& channel, uint8_t value);

// Waits up to timeout_ms for (Status & mask) == value; false on time-out.
bool wait_status(const raw_channel& channel, uint8_t mask, uint8_t value, uint32_t timeout_ms);

void select_device(const raw_channel& channel, uint8_t device);

// Software reset through the device control register (SRST set, then
// released with device interrupts left off), the wait for BSY to clear, and
// the selection of the device. False when BSY stayed set, or at once when
// the ports float (no controller to reset).
bool software_reset(const raw_channel& channel, uint8_t device);

// Sends a packet command by hand: the library's byte count limit, PACKET,
// the twelve packet bytes once DRQ asks for them, then the wait for BSY to
// clear. False when DRQ or the end of BSY does not come in time.
bool start_raw_packet(const raw_channel& channel, uint8_t device,
                      const uint8_t (&packet)[atapi::PACKET_SIZE]);

}  // namespace bare_tests
