// The IDE channels that hold the virtual PC's CD-ROM drives: port decoding,
// device selection by Drive/Head, the Device Control register, and an
// absent second device. Both devices on a cable take every register write;
// only the selected one answers reads and runs a command. The drive answers
// for an absent partner as ATA devices do: Status 0, and the registers as
// last written. A channel without the drive has nothing on its ports, which
// read 0xFF.
#include "pc/host/drive_pair.h"
#include "pc/host/ide.h"
#include "pc/host/ide_model.h"

namespace pc_host::detail {

namespace {

constexpr int CHANNEL_COUNT = sizeof IDE_COMMAND_BASES / sizeof IDE_COMMAND_BASES[0];
constexpr uint16_t COMMAND_BLOCK_SIZE = 8;
constexpr uint16_t CONTROL_ALTERNATE_STATUS = 6;  // Device Control when written
constexpr uint16_t CONTROL_DRIVE_ADDRESS = 7;
constexpr uint8_t CONTROL_NIEN = 0x02;
constexpr uint8_t CONTROL_SRST = 0x04;
constexpr uint8_t ABSENT_STATUS = 0x00;

// Drive Address: bit 7 not driven, nWTG, the head bits and nDS1/nDS0 all
// active low.
constexpr uint8_t DRIVE_ADDRESS_IDLE = 0xFC;
constexpr uint8_t DRIVE_ADDRESS_MASTER = 0x02;  // nDS0 low
constexpr uint8_t DRIVE_ADDRESS_SLAVE = 0x01;   // nDS1 low
constexpr uint8_t HEAD_BITS = 0x0F;
constexpr unsigned HEAD_SHIFT = 2;

struct channel_state {
    bool slave_selected = false;
    uint8_t control = 0;
    // The registers the absent partner would hold: what was last written.
    uint8_t latched[COMMAND_BLOCK_SIZE] = {};
};

channel_state channels[CHANNEL_COUNT];

int channel_of(cdrom_position position) {
    return position == cdrom_position::none ? -1 : static_cast<int>(position) / 2;
}

int drive_channel() {
    return channel_of(current_cdrom_position());
}

// The state of the current drive's channel.
channel_state& channel() {
    const int index = drive_channel();
    return channels[index < 0 ? 0 : index];
}

bool drive_is_slave() {
    return static_cast<int>(current_cdrom_position()) % 2 == 1;
}

bool drive_selected() {
    return channel().slave_selected == drive_is_slave();
}

// The register offset of a port on the drive's channel: 0-7 in the command
// block, 8 + offset in the control block; -1 elsewhere.
constexpr int CONTROL_OFFSET = COMMAND_BLOCK_SIZE;

int offset_in(int index, uint16_t port) {
    const uint16_t command = IDE_COMMAND_BASES[index];
    const uint16_t control = IDE_CONTROL_BASES[index];
    if (port >= command && port < command + COMMAND_BLOCK_SIZE) {
        return port - command;
    }
    if (port == control + CONTROL_ALTERNATE_STATUS || port == control + CONTROL_DRIVE_ADDRESS) {
        return CONTROL_OFFSET + (port - control);
    }
    return -1;
}

uint8_t drive_address() {
    const uint8_t head = channel().latched[TASK_DRIVE_HEAD] & HEAD_BITS;
    const uint8_t selected = channel().slave_selected ? DRIVE_ADDRESS_SLAVE : DRIVE_ADDRESS_MASTER;
    return static_cast<uint8_t>((DRIVE_ADDRESS_IDLE & ~(head << HEAD_SHIFT)) | selected);
}

uint8_t read_register(int offset) {
    if (offset == CONTROL_OFFSET + CONTROL_DRIVE_ADDRESS) {
        return drive_address();
    }
    const bool alternate = offset == CONTROL_OFFSET + CONTROL_ALTERNATE_STATUS;
    if (!drive_selected()) {
        if (alternate || offset == TASK_STATUS) {
            return ABSENT_STATUS;
        }
        return offset == TASK_ERROR ? 0 : channel().latched[offset];
    }
    return alternate ? drive_alternate_status() : drive_read_register(static_cast<uint8_t>(offset));
}

void write_control(uint8_t value) {
    const bool reset_ends = (channel().control & CONTROL_SRST) && !(value & CONTROL_SRST);
    channel().control = value;
    if (reset_ends) {
        drive_reset();
        // A software reset selects the master again.
        channel().slave_selected = false;
        channel().latched[TASK_DRIVE_HEAD] = 0;
        drive_write_register(TASK_DRIVE_HEAD, 0);
    }
    drive_interrupt_changed();
}

void write_register(int offset, uint8_t value) {
    if (offset == CONTROL_OFFSET + CONTROL_ALTERNATE_STATUS) {
        write_control(value);
        return;
    }
    if (offset >= CONTROL_OFFSET) {
        return;  // Drive Address is read-only
    }
    if (offset == TASK_STATUS) {
        if (drive_selected()) {
            drive_write_register(TASK_STATUS, value);  // a command only for the selected device
        }
        return;
    }
    channel().latched[offset] = value;
    if (offset == TASK_DRIVE_HEAD) {
        channel().slave_selected = value & DRIVE_HEAD_DEVICE;
        drive_interrupt_changed();
    }
    drive_write_register(static_cast<uint8_t>(offset), value);
}

// The channel whose ports these are, -1 for none.
int channel_at(uint16_t port) {
    for (int index = 0; index < CHANNEL_COUNT; ++index) {
        if (offset_in(index, port) >= 0) {
            return index;
        }
    }
    return -1;
}

// The drive that answers an access to the channel: the one at the selected
// device, else the other on the cable (for its absent partner); -1 when no
// drive sits on the channel.
int answering_drive(int index) {
    int on_channel = -1;
    for (int drive = 0; drive < CDROM_DRIVES; ++drive) {
        const cdrom_position position = drive_position(drive);
        if (channel_of(position) != index) {
            continue;
        }
        const bool slave = static_cast<int>(position) % 2 == 1;
        if (slave == channels[index].slave_selected) {
            return drive;
        }
        on_channel = drive;
    }
    return on_channel;
}

// Every drive on the channel takes a register write; the one that answers
// (whose interrupt line counts) last.
template <typename Write>
void write_to_cable(int index, Write write) {
    const int answering = answering_drive(index);
    for (int drive = 0; drive < CDROM_DRIVES; ++drive) {
        if (drive != answering && channel_of(drive_position(drive)) == index) {
            with_drive(drive, write);
        }
    }
    with_drive(answering, write);
}

}  // namespace

void reset_channels() {
    for (channel_state& state : channels) {
        state = channel_state{};
    }
}

void drive_interrupt_changed() {
    const uint8_t line = cdrom_irq_line();
    if (line == IRQ_LINE_NONE) {
        return;
    }
    // INTRQ is driven only by the selected device, and only with nIEN clear.
    const bool level =
        drive_interrupt_requested() && drive_selected() && !(channel().control & CONTROL_NIEN);
    set_irq_level(line, level);
}

bool ide_read16(uint16_t port, uint16_t* value) {
    const int index = channel_at(port);
    const int drive = index < 0 ? -1 : answering_drive(index);
    if (drive < 0) {
        return false;
    }
    const int offset = offset_in(index, port);
    with_drive(drive, [&] {
        drive_catch_up();
        if (offset == TASK_DATA) {
            *value = drive_selected() ? drive_read_data() : 0;
        } else {
            *value = read_register(offset);
        }
    });
    return true;
}

// A byte read of the Data register takes a whole word from the drive.
bool ide_read8(uint16_t port, uint8_t* value) {
    uint16_t word = 0;
    if (!ide_read16(port, &word)) {
        return false;
    }
    *value = static_cast<uint8_t>(word);
    return true;
}

bool ide_write16(uint16_t port, uint16_t value) {
    const int index = channel_at(port);
    const int drive = index < 0 ? -1 : answering_drive(index);
    if (drive < 0) {
        return false;
    }
    const int offset = offset_in(index, port);
    if (offset != TASK_DATA) {
        write_to_cable(index, [&] {
            drive_catch_up();
            write_register(offset, static_cast<uint8_t>(value));
        });
        return true;
    }
    with_drive(drive, [&] {
        drive_catch_up();
        if (drive_selected()) {
            drive_write_data(value);
        }
    });
    return true;
}

bool ide_write8(uint16_t port, uint8_t value) {
    return ide_write16(port, value);
}

}  // namespace pc_host::detail
