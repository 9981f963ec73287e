// The hard disk of the virtual PC (PC_HARD_DISK=yes): an ATA disk at the
// primary master, as C:'s disk of a PC, answering the CD-ROM software's
// probes as an ATA disk does. Its Status shows DRDY and DSC; every command
// it is given (PACKET and IDENTIFY PACKET DEVICE among them, and DEVICE
// RESET, which is for packet devices) is aborted at once: Error ABRT,
// Status with ERR. A software reset leaves the ATA signature (sector count
// and number 1, cylinder 0). There is no slave: with the slave selected the
// disk answers for it as ATA masters do, Status 0 and the registers as last
// written. It has no data and raises no interrupt. The CD-ROM drive then
// sits on another channel.
#include <string>

#include "pc/host/ide.h"
#include "pc/host/ide_model.h"
#include "pc/host/settings.h"

namespace pc_host {

namespace {

constexpr uint16_t COMMAND_BASE = IDE_COMMAND_BASES[0];
constexpr uint16_t CONTROL_BASE = IDE_CONTROL_BASES[0];
constexpr uint16_t COMMAND_BLOCK_SIZE = 8;
constexpr uint16_t CONTROL_ALTERNATE_STATUS = 6;  // Device Control when written

constexpr uint8_t STATUS_READY = 0x50;    // DRDY, DSC
constexpr uint8_t STATUS_ABORTED = 0x51;  // DRDY, DSC, ERR
constexpr uint8_t STATUS_ABSENT = 0x00;
constexpr uint8_t ERROR_ABRT = 0x04;
constexpr uint8_t ERROR_DIAGNOSTICS_PASSED = 0x01;
constexpr uint8_t CONTROL_SRST = 0x04;
constexpr uint8_t SIGNATURE_COUNT = 0x01;  // sector count and sector number after a reset

struct disk_state {
    bool present = false;
    bool slave_selected = false;
    uint8_t control = 0;
    uint8_t status = STATUS_READY;
    uint8_t error = ERROR_DIAGNOSTICS_PASSED;
    uint8_t latched[COMMAND_BLOCK_SIZE] = {};
};

disk_state disk;

void reset_disk_registers() {
    disk.status = STATUS_READY;
    disk.error = ERROR_DIAGNOSTICS_PASSED;
    disk.slave_selected = false;
    for (uint8_t& value : disk.latched) {
        value = 0;
    }
    disk.latched[detail::TASK_SECTOR_COUNT] = SIGNATURE_COUNT;
    disk.latched[detail::TASK_SECTOR_NUMBER] = SIGNATURE_COUNT;
}

bool on_disk_channel(uint16_t port) {
    return disk.present && ((port >= COMMAND_BASE && port < COMMAND_BASE + COMMAND_BLOCK_SIZE) ||
                            port == CONTROL_BASE + CONTROL_ALTERNATE_STATUS);
}

uint8_t read_register(uint16_t port) {
    const bool status = port == COMMAND_BASE + detail::TASK_STATUS ||
                        port == CONTROL_BASE + CONTROL_ALTERNATE_STATUS;
    if (status) {
        return disk.slave_selected ? STATUS_ABSENT : disk.status;
    }
    const uint16_t offset = port - COMMAND_BASE;
    if (offset == detail::TASK_DATA) {
        return 0;
    }
    if (offset == detail::TASK_ERROR) {
        return disk.slave_selected ? 0 : disk.error;
    }
    return disk.latched[offset];
}

void write_register(uint16_t port, uint8_t value) {
    if (port == CONTROL_BASE + CONTROL_ALTERNATE_STATUS) {
        const bool reset_ends = (disk.control & CONTROL_SRST) && !(value & CONTROL_SRST);
        disk.control = value;
        if (reset_ends) {
            reset_disk_registers();
        }
        return;
    }
    const uint16_t offset = port - COMMAND_BASE;
    if (offset == detail::TASK_STATUS) {
        if (!disk.slave_selected) {
            disk.status = STATUS_ABORTED;
            disk.error = ERROR_ABRT;
        }
        return;
    }
    if (offset == detail::TASK_DATA) {
        return;
    }
    disk.latched[offset] = value;
    if (offset == detail::TASK_DRIVE_HEAD) {
        disk.slave_selected = value & detail::DRIVE_HEAD_DEVICE;
    }
}

bool parse_yes_no(const std::string& text, bool* value) {
    if (text != "yes" && text != "no") {
        return false;
    }
    *value = text == "yes";
    return true;
}

}  // namespace

void set_hard_disk(bool present) {
    disk = disk_state{};
    disk.present = present;
    reset_disk_registers();
}

bool hard_disk_present() {
    return disk.present;
}

namespace detail {

bool disk_read(uint16_t port, uint16_t* value) {
    if (!on_disk_channel(port)) {
        return false;
    }
    *value = read_register(port);
    return true;
}

bool disk_write(uint16_t port, uint16_t value) {
    if (!on_disk_channel(port)) {
        return false;
    }
    write_register(port, static_cast<uint8_t>(value));
    return true;
}

bool configure_hard_disk_from_environment(std::string* error) {
    const std::string text = setting_value("PC_HARD_DISK");
    bool present = false;
    if (text.empty()) {
        return true;
    }
    if (!parse_yes_no(text, &present)) {
        *error = bad_setting_message("PC_HARD_DISK", text, "yes or no");
        return false;
    }
    if (present && static_cast<int>(current_cdrom_position()) / 2 == 0) {
        *error = bad_setting_message("PC_HARD_DISK", text,
                                     "no with the CD-ROM drive on the primary channel");
        return false;
    }
    set_hard_disk(present);
    return true;
}

}  // namespace detail

}  // namespace pc_host
