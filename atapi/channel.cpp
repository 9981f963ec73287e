// Binding the library to one channel: the register map, the adapter table
// rows, the command record's defaults and the task-file snapshot.
#include "atapi/channel.h"

#include "pc/pc.h"

namespace atapi {

namespace {

register_map registers;
uint8_t interrupt_line;
bool bound;
ata_command record;
alignas(2) uint8_t buffer[DATA_BUFFER_SIZE];

bool is_channel_index(int channel_index) {
    return channel_index >= 0 && channel_index < ADAPTER_COUNT;
}

uint8_t line_of(uint8_t irq) {
    if (irq == IRQ_LINE_14 || irq == IRQ_LINE_15) {
        return irq;
    }
    return INTERRUPT_LINE_NONE;
}

void give_record_defaults(int device, const adapter_entry& row) {
    record.features = row.dma != DMA_NONE ? FEATURES_DMA : 0;
    record.drive_head = (device & 1) ? (DRIVE_HEAD_BASE | DRIVE_HEAD_DEVICE_BIT) : DRIVE_HEAD_BASE;
    record.sector_count = 0;
    record.sector_number = 0;
    record.cylinder = DEFAULT_BYTE_COUNT_LIMIT;
    record.command = ATA_PACKET;
    record.flags = 0;
    record.data_in = buffer;
    record.data_in_length = DATA_BUFFER_SIZE;
    record.data_out = buffer;
    record.data_out_length = DATA_BUFFER_SIZE;
}

}  // namespace

void set_register_map(uint16_t control_base, uint16_t command_base, uint8_t irq) {
    registers.data = command_base + REG_DATA;
    registers.error = command_base + REG_ERROR;
    registers.sector_count = command_base + REG_SECTOR_COUNT;
    registers.sector_number = command_base + REG_SECTOR_NUMBER;
    registers.cylinder_low = command_base + REG_CYLINDER_LOW;
    registers.cylinder_high = command_base + REG_CYLINDER_HIGH;
    registers.drive_head = command_base + REG_DRIVE_HEAD;
    registers.status = command_base + REG_STATUS;
    registers.alternate_status = control_base + REG_ALTERNATE_STATUS;
    registers.drive_address = control_base + REG_DRIVE_ADDRESS;
    interrupt_line = line_of(irq);
    bound = true;
}

void init_channel(int device, int channel_index, adapter_table table) {
    if (!is_channel_index(channel_index)) {
        // No row to read: stay bound to nothing rather than use ports that
        // lie past the end of the table.
        bound = false;
        return;
    }
    const adapter_entry& row = table.rows[channel_index];
    set_register_map(row.control_base, row.command_base, row.irq);
    give_record_defaults(device, row);
}

void open_channel(uint8_t selector) {
    // The selector is a signed byte: 0x80 and up give negative indices.
    const int channel_index = static_cast<int8_t>(selector) >> 1;
    init_channel(selector & SELECTOR_DEVICE_BIT, channel_index, BUILT_IN_ADAPTERS);
}

void read_task_file(task_file_snapshot& snapshot) {
    if (!bound) {
        snapshot = {FLOATING_STATUS, FLOATING_STATUS, FLOATING_STATUS,
                    FLOATING_STATUS, FLOATING_STATUS, FLOATING_STATUS,
                    FLOATING_STATUS, FLOATING_STATUS, FLOATING_STATUS};
        return;
    }
    snapshot.status = pc::port_in8(registers.status);
    snapshot.drive_head = pc::port_in8(registers.drive_head);
    snapshot.cylinder_high = pc::port_in8(registers.cylinder_high);
    snapshot.cylinder_low = pc::port_in8(registers.cylinder_low);
    snapshot.sector_number = pc::port_in8(registers.sector_number);
    snapshot.sector_count = pc::port_in8(registers.sector_count);
    snapshot.error = pc::port_in8(registers.error);
    snapshot.drive_address = pc::port_in8(registers.drive_address);
    snapshot.alternate_status = pc::port_in8(registers.alternate_status);
}

uint8_t select_device() {
    if (!bound) {
        return FLOATING_STATUS;
    }
    pc::port_out8(registers.drive_head, record.drive_head & DRIVE_HEAD_DEVICE_BIT);
    return pc::port_in8(registers.status);
}

void select_master() {
    if (bound) {
        pc::port_out8(registers.drive_head, DRIVE_HEAD_BASE);
    }
}

bool channel_is_bound() {
    return bound;
}

const register_map& channel_registers() {
    return registers;
}

uint8_t channel_interrupt_line() {
    return interrupt_line;
}

ata_command& command_record() {
    return record;
}

uint8_t* data_buffer() {
    return buffer;
}

}  // namespace atapi
