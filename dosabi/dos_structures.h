// The DOS structures the extension, a redirector, reads and fills, as DOS 4
// and later (FreeDOS included) lay them out: packed structs whose offsets
// are checked against DOS's. They lie in DOS's memory and are reached
// through far copies, of a whole structure or of one field at its offsetof.
//
// The list of lists (INT 21h function 52h) leads to the current directory
// structures and the device chain; the swappable data area (INT 21h
// 5D06h) holds what DOS hands a redirector with each request: the path,
// the caller's transfer address, the search attributes, the open mode.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dosabi/device_request.h"

namespace dosabi {

// ---------------------------------------------------------- list of lists
namespace lol {
struct [[gnu::packed]] list_of_lists {
    uint8_t other_before_cds[0x16];
    uint32_t cds_array;  // the first current directory structure
    uint8_t other_before_drives[6];
    uint8_t block_devices;   // drives DOS's block devices give
    uint8_t last_drive;      // number of CDS entries (LASTDRIVE)
    uint8_t nul_device[18];  // the NUL device's header, head of the device chain
};
static_assert(offsetof(list_of_lists, cds_array) == 0x16);
static_assert(offsetof(list_of_lists, block_devices) == 0x20);
static_assert(offsetof(list_of_lists, last_drive) == 0x21);
static_assert(offsetof(list_of_lists, nul_device) == 0x22);
}  // namespace lol

// ---------------------------------------- current directory structure
namespace cds {
constexpr uint8_t PATH_SIZE = 67;

struct [[gnu::packed]] current_directory {
    char path[PATH_SIZE];  // ASCIZ, "D:\" and below
    uint16_t flags;
    uint32_t dpb;              // drive parameter block, none (0) for ours
    uint32_t redirector_data;  // the redirector's to use; ours keeps 0
    uint16_t user_value;       // the redirector's to use; ours keeps 0
    uint16_t root_length;      // characters of the path that are the root
    uint8_t other[7];          // device type and IFS fields, untouched
};
static_assert(offsetof(current_directory, flags) == 0x43);
static_assert(offsetof(current_directory, dpb) == 0x45);
static_assert(offsetof(current_directory, redirector_data) == 0x49);
static_assert(offsetof(current_directory, user_value) == 0x4D);
static_assert(offsetof(current_directory, root_length) == 0x4F);
static_assert(sizeof(current_directory) == 0x58);

// The two flags together say what the drive is: neither, no drive DOS can
// reach; physical alone, a local file system DOS serves through its DPB;
// network alone, a networked file system; both, an installable file system,
// a valid drive whose requests DOS hands to the redirector (INT 2Fh, 11xxh):
// the extension's drives.
constexpr uint16_t FLAG_NETWORK = 0x8000;
constexpr uint16_t FLAG_PHYSICAL = 0x4000;
constexpr uint16_t FLAGS_IN_USE = FLAG_NETWORK | FLAG_PHYSICAL;
constexpr uint16_t ROOT_PATH_LENGTH = 2;  // "D:" before the backslash
}  // namespace cds

// --------------------------------------------------- system file table
namespace sft {
struct [[gnu::packed]] file_entry {
    uint16_t handle_count;
    uint16_t open_mode;
    uint8_t attribute;
    uint16_t device_info;
    uint32_t device;  // the driver, none for a redirected file
    // The start-cluster field, ours: the disc's generation at the open,
    // so a file of a disc taken out since is refused.
    uint16_t disc_generation;
    uint16_t time;
    uint16_t date;
    uint32_t size;
    uint32_t position;
    // The relative-cluster field, ours: an interleaved file's unit size
    // (low byte) and gap (high byte), in logical blocks; 0 for a file in
    // one piece.
    uint16_t interleave;
    // The directory-sector field, ours: the logical block of the file's
    // first byte (after its extended attribute record).
    uint32_t extent;
    uint8_t directory_index;  // untouched
    char name[11];            // blank-padded
};
static_assert(offsetof(file_entry, open_mode) == 0x02);
static_assert(offsetof(file_entry, attribute) == 0x04);
static_assert(offsetof(file_entry, device_info) == 0x05);
static_assert(offsetof(file_entry, device) == 0x07);
static_assert(offsetof(file_entry, disc_generation) == 0x0B);
static_assert(offsetof(file_entry, time) == 0x0D);
static_assert(offsetof(file_entry, date) == 0x0F);
static_assert(offsetof(file_entry, size) == 0x11);
static_assert(offsetof(file_entry, position) == 0x15);
static_assert(offsetof(file_entry, interleave) == 0x19);
static_assert(offsetof(file_entry, extent) == 0x1B);
static_assert(offsetof(file_entry, name) == 0x20);

constexpr uint16_t INFO_REMOTE = 0x8000;       // served by a redirector
constexpr uint16_t INFO_NOT_WRITTEN = 0x0040;  // no write since the open
constexpr uint16_t INFO_DRIVE = 0x003F;        // drive number, 0 = A:
constexpr uint16_t MODE_ACCESS = 0x0007;       // 0 read, 1 write, 2 read and write
constexpr uint16_t ACCESS_READ = 0;
}  // namespace sft

// -------------------------------------------------- swappable data area
namespace sda {
constexpr uint8_t NAME_SIZE = 128;

struct [[gnu::packed]] swappable_data_area {
    uint8_t error_mode;  // set while the critical error handler runs
    uint8_t in_dos;      // the InDOS count
    uint8_t other_before_dta[0x0A];
    uint32_t dta;  // the caller's transfer address
    uint8_t other_before_name[0x8E];
    char first_name[NAME_SIZE];  // fully qualified path, "D:\DIR\FILE"
    uint8_t other_before_entry[0x95];
    uint8_t found_entry[32];  // the found file as a directory entry
    uint8_t other_before_attributes[0x7A];
    uint8_t search_attributes;
    uint8_t other_before_cds[0x34];
    uint32_t current_cds;  // the drive's CDS
    uint8_t other_before_action[0x57];
    uint16_t extended_action;  // action of INT 21h 6Ch
    uint16_t extended_attribute;
    uint16_t extended_mode;  // open mode of INT 21h 6Ch
};
static_assert(offsetof(swappable_data_area, in_dos) == 0x01);
static_assert(offsetof(swappable_data_area, dta) == 0x0C);
static_assert(offsetof(swappable_data_area, first_name) == 0x9E);
static_assert(offsetof(swappable_data_area, found_entry) == 0x1B3);
static_assert(offsetof(swappable_data_area, search_attributes) == 0x24D);
static_assert(offsetof(swappable_data_area, current_cds) == 0x282);
static_assert(offsetof(swappable_data_area, extended_action) == 0x2DD);
static_assert(offsetof(swappable_data_area, extended_mode) == 0x2E1);
}  // namespace sda

// ---------------------------------- search block and found entry (DTA)
namespace search {
struct [[gnu::packed]] search_block {
    uint8_t drive;  // drive number with REMOTE_DRIVE
    char pattern[11];
    uint8_t attributes;
    uint32_t directory;  // ours: the directory's first sector
    uint32_t offset;     // ours: the next record's offset in it
    uint8_t found_attribute;
    uint16_t found_time;
    uint16_t found_date;
    uint32_t found_size;
    char found_name[13];  // ASCIZ
};
static_assert(offsetof(search_block, pattern) == 0x01);
static_assert(offsetof(search_block, attributes) == 0x0C);
static_assert(offsetof(search_block, directory) == 0x0D);
static_assert(offsetof(search_block, offset) == 0x11);
static_assert(offsetof(search_block, found_attribute) == 0x15);
static_assert(offsetof(search_block, found_time) == 0x16);
static_assert(offsetof(search_block, found_date) == 0x18);
static_assert(offsetof(search_block, found_size) == 0x1A);
static_assert(offsetof(search_block, found_name) == 0x1E);
static_assert(sizeof(search_block) == 0x2B);

constexpr uint8_t REMOTE_DRIVE = 0x80;
}  // namespace search

// -------------------------------- directory entry (the found file in the SDA)
namespace entry {
struct [[gnu::packed]] directory_entry {
    char name[11];  // blank-padded
    uint8_t attribute;
    uint8_t reserved[10];
    uint16_t time;
    uint16_t date;
    uint16_t first_cluster;
    uint32_t size;
};
static_assert(offsetof(directory_entry, attribute) == 0x0B);
static_assert(offsetof(directory_entry, time) == 0x16);
static_assert(offsetof(directory_entry, date) == 0x18);
static_assert(offsetof(directory_entry, size) == 0x1C);
static_assert(sizeof(directory_entry) == 0x20);
}  // namespace entry

// --------------------------------------------------- device driver header
// The device chain runs through the headers device_request.h lays out:
// the next one at `next` (offset FFFFh ends the chain); the extension
// writes its drive letter into a CD-ROM driver's `drive_letter` (1 = A:).
static_assert(offsetof(device_header, attributes) == 0x04);
static_assert(offsetof(device_header, strategy) == 0x06);
static_assert(offsetof(device_header, interrupt) == 0x08);
static_assert(offsetof(device_header, name) == 0x0A);
static_assert(offsetof(device_header, drive_letter) == 0x14);
static_assert(offsetof(device_header, units) == 0x15);
namespace device {
constexpr uint16_t ATTRIBUTE_CHARACTER = 0x8000;
constexpr uint16_t END_OF_CHAIN = 0xFFFF;
}  // namespace device

// ----------------------------------------- the caller's stack at INT 2Fh
// Above the return address and flags of the interrupt lies the word DOS
// pushed before it (the open mode of function 1116h).
constexpr uint16_t STACK_PARAMETER = 6;

}  // namespace dosabi
