// The emulated IDE channels of the virtual PC: where the ATAPI CD-ROM drive
// sits, its medium, its interrupt line, switches for faulty behaviour, and a
// recorder of every port access. For tests and the machine's start-up; the
// programs see only pc/pc.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc_host {

// ------------------------------------------------------------ the drive

// Positions in the order of the library's selectors 0 to 5.
enum class cdrom_position : uint8_t {
    primary_master,
    primary_slave,
    secondary_master,
    secondary_slave,
    third_master,
    third_slave,
    none,
};

// The machine has two emulated drives: the first (0) at the default
// position, the second (1) at none unless put somewhere (PC_CDROM2). The
// functions of this header act on the chosen one, the first unless said.
constexpr int CDROM_DRIVES = 2;
void select_cdrom(int index);
int selected_cdrom();

// Where a PC's CD-ROM drive usually sits.
constexpr cdrom_position DEFAULT_CDROM_POSITION = cdrom_position::secondary_master;

// Ports of the three channels (command block base, control block base).
constexpr uint16_t IDE_COMMAND_BASES[3] = {0x1F0, 0x170, 0x160};
constexpr uint16_t IDE_CONTROL_BASES[3] = {0x3F0, 0x370, 0x168};

// The line a channel's drive raises by default: 14 for the primary channel,
// 15 for the secondary, none for the third. 0 means none.
constexpr uint8_t IRQ_LINE_NONE = 0;
uint8_t default_irq_line(cdrom_position position);

// Puts the drive at a position (or takes it away), powered on: the reset
// signature in its registers, no command under way. The interrupt line
// becomes the position's default.
void set_cdrom_position(cdrom_position position);
cdrom_position current_cdrom_position();

// Setting names: "primary-master" ... "third-slave", "none".
bool parse_cdrom_position(const std::string& text, cdrom_position* position);
std::string cdrom_position_name(cdrom_position position);

// Whether a disc lies in the drive. Putting one in where there was none
// has the drive report UNIT ATTENTION (medium may have changed) at its next
// command, as a real drive does.
void set_cdrom_medium(bool loaded);
bool cdrom_medium_loaded();
// Another disc (or the same one again) put in: UNIT ATTENTION as above.
void change_cdrom_medium();
// The tray the host opens with START STOP UNIT (eject) and closes with
// START STOP UNIT (load); a disc in an open tray is not readable.
bool cdrom_tray_open();
// PREVENT ALLOW MEDIUM REMOVAL's state: while set, an eject is refused.
bool cdrom_removal_prevented();

// The interrupt line the drive's channel raises: 14, 15 or IRQ_LINE_NONE.
void set_cdrom_irq_line(uint8_t line);
uint8_t cdrom_irq_line();

// The time the drive takes before the phases of a packet command: first_ms
// before the first phase after the packet, next_ms before each later one
// (the next block, the completion). Status shows BSY alone for that long,
// then the phase comes with its interrupt. 0 (the default): at once. A
// drive that seeks and then streams from its buffer, or one that streams
// blocks at an interval.
void set_cdrom_phase_delays(uint32_t first_ms, uint32_t next_ms);
uint32_t cdrom_first_phase_delay_ms();
uint32_t cdrom_next_phase_delay_ms();

// The time the drive takes (atapi_timing.cpp), in milliseconds, 0 for none:
// seek_ms for a seek across the whole disc, a shorter one its share of it
// (rounded up), added before the first phase of a READ; spin_up_ms after
// power-on and after a disc is put in or the tray closed on one, during
// which a command that needs the disc fails with NOT READY, "becoming
// ready" (sense 02/04/01); reset_ms during which a DEVICE RESET keeps BSY.
struct cdrom_timing {
    uint32_t seek_ms = 0;
    uint32_t spin_up_ms = 0;
    uint32_t reset_ms = 0;
};
void set_cdrom_timing(const cdrom_timing& timing);
const cdrom_timing& current_cdrom_timing();

// What INQUIRY reports (space-padded to 8, 16 and 4 bytes).
constexpr char DEFAULT_CDROM_VENDOR[] = "TORV";
constexpr char DEFAULT_CDROM_PRODUCT[] = "ZK CD-ROM";
constexpr char DEFAULT_CDROM_REVISION[] = "1.0";
void set_cdrom_identity(const std::string& vendor, const std::string& product,
                        const std::string& revision);

// The medium: sectors of CDROM_SECTOR_SIZE bytes, readable with READ (10)
// and READ (12). Without an image file (PC_CDROM_IMAGE) it holds
// CDROM_SECTORS sectors of a fixed pattern (cdrom_sector_byte); with one,
// the file's bytes, its last sector padded with zeros.
constexpr uint32_t CDROM_SECTOR_SIZE = 2048;
constexpr uint32_t CDROM_SECTORS = 1000;
uint8_t cdrom_sector_byte(uint32_t lba, uint32_t offset);
// Takes the file as the medium; false with a one-line message when it
// cannot be read or is empty. The disc counts as changed.
bool set_cdrom_image(const std::string& host_file, std::string* error);
// Back to the pattern medium.
void clear_cdrom_image();
uint32_t cdrom_sector_count();
// One sector of the medium into out (CDROM_SECTOR_SIZE bytes).
void read_cdrom_sector(uint32_t lba, uint8_t* out);

// The bytes the drive took in the data-out phases of its latest command
// (MODE SELECT (10)).
const std::vector<uint8_t>& cdrom_data_out();

// ------------------------------------------------------- the hard disk

// An ATA hard disk at the primary master (ata_disk.cpp), or none (the
// default). It aborts every command it is given, as a disk does the packet
// commands; for a machine with the CD-ROM drive on another channel.
void set_hard_disk(bool present);
bool hard_disk_present();

// ---------------------------------------------------------- fault switches

// The size of the single block the oversized_block switch makes the drive
// announce (more than the library's 26496-byte data buffer).
constexpr uint16_t OVERSIZED_BLOCK_BYTES = 30000;

struct ide_faults {
    bool busy_stuck = false;        // Status shows BSY for as long as the switch is on
    bool drq_never = false;         // PACKET and IDENTIFY PACKET DEVICE never raise DRQ
    bool unknown_phase = false;     // after the packet: DRQ with CoD, no real phase, for ever
    bool odd_byte_count = false;    // INQUIRY data is 37 bytes long instead of 36
    bool oversized_block = false;   // a data-in reply comes as one block of
                                    // OVERSIZED_BLOCK_BYTES, past the host's limit
    bool no_interrupt = false;      // the drive never asserts its interrupt
    bool zero_byte_count = false;   // a data-in block is announced with byte count 0
    bool reset_error_zero = false;  // a reset leaves Error 0, not 1 (as QEMU's drive does)
    bool reset_sets_err = false;    // a reset ends with ERR in Status
    // A word read with fewer than 2 bytes of the data-in block left reads 0
    // and moves nothing, so a block of an odd byte count never ends: DRQ
    // stays and the same block shows again (as QEMU 7.2's drive does).
    bool odd_block_stuck = false;
    // A data transfer never ends: after its last block the drive starts it
    // again from its first byte, block after block, and never completes.
    bool endless_blocks = false;
    // While the drive is busy (a phase delay) Status shows BSY over the
    // bits it showed before, a finished block's DRQ among them, as a real
    // drive may: the other bits of a busy drive mean nothing.
    bool busy_keeps_bits = false;
};

void set_ide_faults(const ide_faults& faults);
const ide_faults& current_ide_faults();

// Puts values into the drive's registers as if it had left them there, for
// tests of what the host makes of a register state. They show while the
// drive is the selected device; the next command replaces them.
struct cdrom_registers {
    uint8_t status;
    uint8_t alternate_status;
    uint8_t error;
    uint8_t sector_count;
    uint8_t sector_number;
    uint8_t cylinder_low;
    uint8_t cylinder_high;
    uint8_t drive_head;
};
void force_cdrom_registers(const cdrom_registers& registers);

// ------------------------------------------------- interrupt controllers

// The slave controller's mask register (port 0xA1) and the CPU's interrupt
// flag as they stand.
uint8_t slave_interrupt_mask();
bool cpu_interrupts_enabled();
// Interrupts of line 14 or 15 delivered to an installed entry so far.
int delivered_interrupt_count();
// Interrupts of line 14 or 15 that went to any other vector (the BIOS's
// handler, which only ends them) so far.
int bios_ended_interrupt_count();
// The vector the machine's IRQ entry has (pc::irq_entry_vector's result).
uint32_t irq_entry_vector_value();

// ---------------------------------------------------------- the recorder

enum class port_access_kind : uint8_t { in8, in16, out8, out16, in16_string, in32_string };

struct port_access {
    port_access_kind kind;
    uint16_t port;
    uint16_t value;  // the byte or word moved; for a string input its count
    bool operator==(const port_access&) const = default;
};

// Recording starts empty; every pc::port_* call is appended while it runs.
void start_port_recording();
void stop_port_recording();
const std::vector<port_access>& recorded_port_accesses();
std::string describe(const port_access& access);  // "out8 1F7 A0", for messages

}  // namespace pc_host
