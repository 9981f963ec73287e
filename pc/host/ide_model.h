// What the emulated IDE parts of the host PC ask of one another: the port
// bus, the channel, the ATAPI drive and the interrupt controllers. Not for
// the programs or the tests (they use pc/pc.h and pc/host/ide.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc_host::detail {

// ------------------------------- the drive (atapi_drive.cpp, the registers;
// packet_commands.cpp, the tray; drive_identity.cpp, its names)

// Registers as offsets from the command base (Data is a 16-bit port).
constexpr uint8_t TASK_DATA = 0;
constexpr uint8_t TASK_ERROR = 1;         // Features when written
constexpr uint8_t TASK_SECTOR_COUNT = 2;  // Interrupt Reason in packet commands
constexpr uint8_t TASK_SECTOR_NUMBER = 3;
constexpr uint8_t TASK_CYLINDER_LOW = 4;
constexpr uint8_t TASK_CYLINDER_HIGH = 5;
constexpr uint8_t TASK_DRIVE_HEAD = 6;
constexpr uint8_t TASK_STATUS = 7;  // Command when written

// Drive/Head: the device a register access is for (0 master, 1 slave).
constexpr uint8_t DRIVE_HEAD_DEVICE = 0x10;

// The other emulated drive's state becomes the current one (drive_pair.cpp).
void swap_drive_model();

// Power-on state: the reset signature, nothing under way.
void drive_power_on();
// What a software reset (SRST) or DEVICE RESET leaves.
void drive_reset();

uint8_t drive_read_register(uint8_t offset);               // Status clears the interrupt
void drive_write_register(uint8_t offset, uint8_t value);  // Command runs it
uint8_t drive_alternate_status();
uint16_t drive_read_data();
void drive_write_data(uint16_t word);
// The drive enters the phase it was busy for once the clock has passed its
// phase delay. Called on every access to its channel and every clock read.
void drive_catch_up();
// The drive's interrupt request (INTRQ before the channel's nIEN gate).
bool drive_interrupt_requested();
void set_drive_identity(const std::string& vendor, const std::string& product,
                        const std::string& revision);
const std::vector<uint8_t>& drive_data_out();
// A disc was put in or changed: UNIT ATTENTION at the next command.
void drive_medium_changed();
bool drive_tray_open();
bool drive_removal_prevented();
void force_drive_registers(uint8_t status, uint8_t alternate_status, uint8_t error,
                           uint8_t sector_count, uint8_t sector_number, uint8_t cylinder_low,
                           uint8_t cylinder_high, uint8_t drive_head);

// ------------------------------------ the drive's timing (atapi_timing.cpp)

void reset_drive_timing();
bool configure_drive_timing_from_environment(std::string* error);
// The disc starts to spin up (power-on, a disc put in, the tray closed).
void drive_spin_up();
// Within the spin-up: commands that need the disc answer "becoming ready".
bool drive_becoming_ready();
// The seek to first_lba from where the head is; the head then stands after
// the sectors read.
uint32_t drive_seek_ms(uint32_t first_lba, uint32_t sectors);
// How long a DEVICE RESET keeps BSY.
uint32_t drive_reset_ms();

// ------------------------------------------------ the hard disk (ata_disk.cpp)

// A port access to the disk's channel; false when there is no disk there.
bool disk_read(uint16_t port, uint16_t* value);
bool disk_write(uint16_t port, uint16_t value);
// PC_HARD_DISK, read after the CD-ROM drive's position.
bool configure_hard_disk_from_environment(std::string* error);

// -------------------------------------------- the channel (ide_channel.cpp)

void reset_channels();
// An IDE port access; false when no channel answers at that port.
bool ide_read8(uint16_t port, uint8_t* value);
bool ide_read16(uint16_t port, uint16_t* value);
bool ide_write8(uint16_t port, uint8_t value);
bool ide_write16(uint16_t port, uint16_t value);
// The drive's interrupt request may have changed: pass it on to its line.
void drive_interrupt_changed();

// ------------------------------- the interrupt controllers (interrupts.cpp)

void reset_interrupts();
bool pic_read(uint16_t port, uint8_t* value);
bool pic_write(uint16_t port, uint8_t value);
// The level of IRQ line 14 or 15; a rising edge latches a request.
void set_irq_level(uint8_t line, bool level);
// Delivers a pending, unmasked request while interrupts are enabled, to the
// installed vector. Called after every port access and wherever interrupts
// may become deliverable.
void deliver_interrupts();

}  // namespace pc_host::detail
