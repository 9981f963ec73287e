// Binding the library to the set-up's drive, and the data buffer's fill.
#include "tests/bare/library_setup.h"

namespace bare_tests {

void fill_data_buffer() {
    uint8_t* buffer = atapi::data_buffer();
    for (size_t i = 0; i < atapi::DATA_BUFFER_SIZE; ++i) {
        buffer[i] = STALE_BYTE;
    }
}

unsigned drive_selector(const machine_setup& setup) {
    return static_cast<unsigned>(setup.drive_selector);
}

const raw_channel& drive_channel(const machine_setup& setup) {
    return channel_of(drive_selector(setup));
}

bool open_drive(const machine_setup& setup) {
    if (setup.drive_selector == NO_DRIVE) {
        return false;
    }
    select_device(drive_channel(setup), device_of(drive_selector(setup)));
    atapi::open_channel(static_cast<uint8_t>(drive_selector(setup)));
    return true;
}

void open_drive_with_interrupts(const machine_setup& setup) {
    const unsigned channel_index = drive_selector(setup) >> 1;
    atapi::adapter_table table = atapi::BUILT_IN_ADAPTERS;
    table.rows[channel_index].irq = drive_channel(setup).irq;
    select_device(drive_channel(setup), device_of(drive_selector(setup)));
    atapi::init_channel(device_of(drive_selector(setup)), static_cast<int>(channel_index), table);
}

}  // namespace bare_tests
