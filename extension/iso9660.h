// The disc's file system, ISO 9660 (ECMA-119): the primary volume
// descriptor, directory records and the walk along a DOS path. Sectors come
// through the sector cache; nothing is kept but what the caller holds.
//
// Results are DOS error codes (0 = success), so the file requests can hand
// them on unchanged.
#pragma once

#include <cstdint>

#include "extension/dos_names.h"
#include "extension/sector_cache.h"
#include "pc/pc.h"

namespace cdx {

// --------------------------------------------------------- DOS results
// (beside those of pc/pc.h)

constexpr uint16_t DOS_NO_MORE_FILES = 0x12;
constexpr uint16_t DOS_WRITE_PROTECTED = 0x13;
constexpr uint16_t DOS_NOT_READY = 0x15;
constexpr uint16_t DOS_UNKNOWN_MEDIA = 0x1A;  // not an ISO 9660 disc, or a damaged one
constexpr uint16_t DOS_READ_FAULT = 0x1E;
constexpr uint16_t DOS_GENERAL_FAILURE = 0x1F;
// A file or search of a disc that has been taken out since.
constexpr uint16_t DOS_INVALID_DISK_CHANGE = 0x22;

// ------------------------------------------------------- DOS attributes

constexpr uint8_t ATTRIBUTE_READ_ONLY = 0x01;
constexpr uint8_t ATTRIBUTE_HIDDEN = 0x02;
constexpr uint8_t ATTRIBUTE_SYSTEM = 0x04;
constexpr uint8_t ATTRIBUTE_VOLUME_LABEL = 0x08;
constexpr uint8_t ATTRIBUTE_DIRECTORY = 0x10;

// --------------------------------------------------- the volume descriptor

constexpr uint32_t FIRST_DESCRIPTOR_SECTOR = 16;
// Descriptors are searched this far for the primary one before the disc
// counts as damaged.
constexpr uint8_t DESCRIPTOR_SEARCH_LIMIT = 32;
constexpr uint8_t LABEL_SIZE = 11;
// A search block keeps a folder's sector in its low 24 bits (the disc's
// generation in the top byte), so larger volumes (over 32 GB, no CD-ROM)
// count as damaged.
constexpr uint32_t VOLUME_SECTORS_LIMIT = uint32_t(1)
                                          << 24;  // what DOS shows of the volume identifier

struct iso_volume {
    uint32_t sectors;      // volume space size
    uint32_t root_sector;  // the root directory's extent
    uint32_t root_size;    // and its length in bytes
    char label[LABEL_SIZE + 1];
    uint32_t descriptor_sector;  // where the primary volume descriptor lies
};

// Reads the primary volume descriptor. DOS_UNKNOWN_MEDIA when the disc
// has none or its fields contradict each other; the drive's error when a
// sector cannot be read.
uint16_t read_volume(sector_cache& cache, iso_volume* volume);

// --------------------------------------------------------- directories

// A file or folder as DOS sees it.
struct dir_entry {
    char name[FCB_NAME_SIZE];  // 11-byte DOS form; "." and ".." for the links
    uint8_t attributes;
    uint16_t dos_time;
    uint16_t dos_date;
    uint32_t sector;  // first sector of its extent
    uint32_t size;    // bytes
};

// Where a walk through a directory's records stands.
struct dir_cursor {
    uint32_t sector;  // the directory's extent
    uint32_t size;    // its length in bytes
    uint32_t offset;  // the next record's byte offset in it
    uint32_t record;  // the byte offset of the last entry's record
};

// True when an extent of size bytes from the sector lies inside the volume
// (an empty one anywhere).
bool extent_in_volume(const iso_volume& volume, uint32_t sector, uint32_t size);

void open_directory(dir_cursor* cursor, uint32_t sector, uint32_t size);
inline void open_root(dir_cursor* cursor, const iso_volume& volume) {
    open_directory(cursor, volume.root_sector, volume.root_size);
}

// The next entry DOS can name (records whose identifier has no 8.3 form,
// and associated files, are passed over). DOS_NO_MORE_FILES at the end,
// DOS_UNKNOWN_MEDIA for a record that runs past its sector or points
// past the volume.
uint16_t next_entry(sector_cache& cache, const iso_volume& volume, dir_cursor* cursor,
                    dir_entry* entry);

// The entry of a path below the root ("\DIR\FILE.TXT", "\" for the root
// itself; components in any case). pc::DOS_ERROR_PATH_NOT_FOUND when a folder on the
// way is missing, pc::DOS_ERROR_FILE_NOT_FOUND when the last component is.
// With `where`, the entry's record is where->record in the folder of
// where->sector; where->size is 0 for the root, which has no record in a
// folder.
uint16_t find_path(sector_cache& cache, const iso_volume& volume, const char* path,
                   dir_entry* entry, dir_cursor* where = nullptr);

}  // namespace cdx
