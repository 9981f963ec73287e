// Binding the library to one IDE channel and one device on it.
//
// All of the library's state lives here: the register map, the interrupt
// line, the command record and the data buffer. It is static and starts out
// zero, bound to no channel: until set_register_map, init_channel or
// open_channel binds it, every operation fails without touching a port.
#pragma once

#include <cstddef>
#include <cstdint>

#include "atapi/command.h"
#include "atapi/registers.h"

namespace atapi {

// IRQ byte of an adapter row: 14 or 15 name a line, anything else means none.
constexpr uint8_t IRQ_LINE_14 = 14;
constexpr uint8_t IRQ_LINE_15 = 15;
constexpr uint8_t IRQ_NONE = 0xFF;
// The channel's interrupt line when it has none (polled).
constexpr uint8_t INTERRUPT_LINE_NONE = 0;
// DMA byte of an adapter row: no DMA channel.
constexpr uint8_t DMA_NONE = 0xFF;

struct adapter_entry {
    uint16_t control_base;
    uint16_t command_base;
    uint8_t irq;
    uint8_t dma;
};

constexpr int ADAPTER_COUNT = 3;

// The adapter table, three rows passed by value.
struct adapter_table {
    adapter_entry rows[ADAPTER_COUNT];
};

// Primary, secondary and third channel; all polled, programmed I/O.
constexpr adapter_table BUILT_IN_ADAPTERS = {{
    {0x3F0, 0x1F0, IRQ_NONE, DMA_NONE},
    {0x370, 0x170, IRQ_NONE, DMA_NONE},
    {0x168, 0x160, IRQ_NONE, DMA_NONE},
}};

// Selectors of open_channel: bit 0 the device, the rest the channel index.
constexpr uint8_t SELECTOR_DEVICE_BIT = 0x01;
constexpr int SELECTOR_COUNT = 2 * ADAPTER_COUNT;  // 0 to 5

constexpr int DEVICE_MASTER = 0;
constexpr int DEVICE_SLAVE = 1;

// Keeps every port of the map and the interrupt line (14, 15 or none), and
// binds the library to that channel.
void set_register_map(uint16_t control_base, uint16_t command_base, uint8_t irq);

// Binds the library to a row of the table and gives the command record its
// defaults. Only bit 0 of device counts. A channel index outside 0 to 2
// leaves the library bound to nothing (the record is not touched), so every
// later operation fails with ERR_NO_CHANNEL instead of using ports that no
// row names.
void init_channel(int device, int channel_index, adapter_table table);

// init_channel on the built-in table: selector 0 primary master, 1 primary
// slave, ... 5 third-channel slave. The index keeps the selector's sign, so
// selectors from 0x80 up give negative indices, which are refused.
void open_channel(uint8_t selector);

// Reads the nine registers, Status first and Alternate Status last. Bound to
// no channel, it reads no port and gives 0xFF in every register, as a
// channel with nothing on it would.
void read_task_file(task_file_snapshot& snapshot);

// Selects the bound device: writes Drive/Head with its device bit alone,
// the value a device shows right after a reset, so that a signature still
// there can be seen without resetting the device. Returns the Status read
// right after, FLOATING_STATUS when nothing drives the bus. Bound to no
// channel, it touches no port and gives FLOATING_STATUS.
uint8_t select_device();

// Selects the channel's master (Drive/Head DRIVE_HEAD_BASE), as the BIOS
// and DOS expect to find it when they drive a hard disk there. Bound to no
// channel, it touches no port.
void select_master();

// ----------------------------------------------------- the library's state

bool channel_is_bound();
const register_map& channel_registers();
uint8_t channel_interrupt_line();  // 14, 15 or INTERRUPT_LINE_NONE
ata_command& command_record();
uint8_t* data_buffer();  // DATA_BUFFER_SIZE bytes

}  // namespace atapi
