// The task-file registers of an IDE channel: where each one sits, the bits
// of Status and Interrupt Reason the library looks at, and the nine-register
// snapshot.
#pragma once

#include <cstdint>

namespace atapi {

// ------------------------------------------- offsets from the command base

constexpr uint16_t REG_DATA = 0;              // 16-bit data transfers
constexpr uint16_t REG_ERROR = 1;             // read
constexpr uint16_t REG_FEATURES = 1;          // write
constexpr uint16_t REG_SECTOR_COUNT = 2;      // read as Interrupt Reason in packet commands
constexpr uint16_t REG_INTERRUPT_REASON = 2;  // read, packet commands
constexpr uint16_t REG_SECTOR_NUMBER = 3;
constexpr uint16_t REG_CYLINDER_LOW = 4;   // Byte Count Low in packet commands
constexpr uint16_t REG_CYLINDER_HIGH = 5;  // Byte Count High in packet commands
constexpr uint16_t REG_DRIVE_HEAD = 6;
constexpr uint16_t REG_STATUS = 7;   // read
constexpr uint16_t REG_COMMAND = 7;  // write

// ------------------------------------------- offsets from the control base

constexpr uint16_t REG_ALTERNATE_STATUS = 6;  // read; does not clear a pending interrupt
constexpr uint16_t REG_DEVICE_CONTROL = 6;    // write; the library never writes it
constexpr uint16_t REG_DRIVE_ADDRESS = 7;     // read

// ----------------------------------------------------------- Status bits

constexpr uint8_t STATUS_BSY = 0x80;   // the device owns the registers
constexpr uint8_t STATUS_DRDY = 0x40;  // the device accepts commands
constexpr uint8_t STATUS_DSC = 0x10;   // seek complete (service, on packet devices)
constexpr uint8_t STATUS_DRQ = 0x08;   // a data word or the packet is due
constexpr uint8_t STATUS_ERR = 0x01;   // the Error register tells why
constexpr uint8_t STATUS_NONE =
    0x00;  // no bit: nothing drives them, or a packet device after reset

// ------------------------------------------------- Interrupt Reason bits

constexpr uint8_t REASON_COD = 0x01;  // command (packet or completion), not data
constexpr uint8_t REASON_IO = 0x02;   // towards the host

// ---------------------------------------------------------- Drive/Head

constexpr uint8_t DRIVE_HEAD_BASE = 0xE0;        // LBA and the two obsolete bits set
constexpr uint8_t DRIVE_HEAD_DEVICE_BIT = 0x10;  // 0 master, 1 slave

// What every register of a bus that no device drives reads as.
constexpr uint8_t FLOATING_STATUS = 0xFF;

// Device Control bits (for code that drives the channel around the library).
constexpr uint8_t CONTROL_NIEN = 0x02;  // interrupts off
constexpr uint8_t CONTROL_SRST = 0x04;  // software reset of both devices

// The ATAPI reset signature: what a packet device leaves in its registers
// after a reset (Status and Drive/Head show only BSY-free zeros and the
// device bit).
constexpr uint8_t SIGNATURE_CYLINDER_LOW = 0x14;
constexpr uint8_t SIGNATURE_CYLINDER_HIGH = 0xEB;
constexpr uint8_t SIGNATURE_SECTOR_NUMBER = 0x01;
constexpr uint8_t SIGNATURE_SECTOR_COUNT = 0x01;
constexpr uint8_t SIGNATURE_ERROR = 0x01;

// The ports of the register map for one channel. The Error, Sector Count,
// Cylinder Low/High and Status ports double as Features, Interrupt Reason,
// Byte Count Low/High and Command.
struct register_map {
    uint16_t data;
    uint16_t error;         // Features when written
    uint16_t sector_count;  // Interrupt Reason in packet commands
    uint16_t sector_number;
    uint16_t cylinder_low;   // Byte Count Low
    uint16_t cylinder_high;  // Byte Count High
    uint16_t drive_head;
    uint16_t status;            // Command when written
    uint16_t alternate_status;  // Device Control when written
    uint16_t drive_address;
};

// The nine registers as read_task_file takes them, in this order.
struct task_file_snapshot {
    uint8_t status;
    uint8_t drive_head;
    uint8_t cylinder_high;
    uint8_t cylinder_low;
    uint8_t sector_number;
    uint8_t sector_count;
    uint8_t error;
    uint8_t drive_address;
    uint8_t alternate_status;
};

}  // namespace atapi
