// The disc's file system, ISO 9660 (ECMA-119): the primary volume
// descriptor, directory records and the walk along a DOS path. Sectors come
// through the sector cache; besides what the caller holds, only where the
// last listing of a folder stood is kept (see forget_listing).
//
// Results are DOS error codes (0 = success, dosabi/dos_codes.h), so the
// file requests can hand them on unchanged.
#pragma once

#include <cstdint>

#include "dosabi/dos_codes.h"
#include "dosabi/dos_names.h"
#include "extension/sector_cache.h"
#include "pc/pc.h"

namespace cdx {

// --------------------------------------------------- the volume descriptor

constexpr uint32_t FIRST_DESCRIPTOR_SECTOR = 16;
constexpr uint8_t LABEL_SIZE = 11;  // what DOS shows of the volume identifier
// A search block keeps a folder's logical block in its low 24 bits (the
// disc's generation in the top byte), so larger volumes (over 32 GB, no
// CD-ROM) count as damaged.
constexpr uint32_t VOLUME_BLOCKS_LIMIT = static_cast<uint32_t>(1) << 24;
// Logical blocks of 512, 1024 and 2048 bytes; a sector holds one or more.
constexpr uint8_t SMALLEST_BLOCK_SHIFT = 9;

struct iso_volume {
    // The volume space size in logical blocks, VOLUME_BLOCKS_LIMIT when
    // the disc records none that holds its root (the drive's own end then
    // bounds what can be read).
    uint32_t blocks;
    uint32_t sectors;     // the same in sectors, for the disk space
    uint8_t block_shift;  // bytes of a logical block as a power of 2
    uint32_t root_block;  // where the root directory's records begin
    char label[LABEL_SIZE + 1];
    uint32_t descriptor_sector;  // where the primary volume descriptor lies
};

// Reads the primary volume descriptor, however many other descriptors
// come first. DOS_ERROR_UNKNOWN_MEDIA when the disc has none or its fields
// contradict each other; the drive's error when a sector cannot be read.
uint16_t read_volume(sector_cache& cache, iso_volume* volume);

// True when `size` bytes from logical block `block` on lie inside the
// volume (an empty extent anywhere).
bool extent_in_volume(const iso_volume& volume, uint32_t block, uint32_t size);

// Where a byte of an extent lies on the disc: the byte `offset` from the
// start of logical block `block`.
struct disc_place {
    uint32_t sector;
    uint16_t in_sector;
};
disc_place place_of(const iso_volume& volume, uint32_t block, uint32_t offset);

// --------------------------------------------------------- directories

// How a file's bytes lie on the disc: from the logical block after its
// extended attribute record on, contiguous, or interleaved: file units of
// `unit` blocks with `gap` blocks between them.
struct file_layout {
    uint32_t block;
    uint8_t unit;  // 0: not interleaved
    uint8_t gap;
};

// Where byte `position` of the file lies, and in *contiguous the bytes
// that follow it there without a gap (the rest of its file unit).
disc_place file_place(const iso_volume& volume, const file_layout& file, uint32_t position,
                      uint32_t* contiguous);

// The DOS name of a disc identifier: the version (";1") and a trailing dot
// dropped, upper case. False when it has no 8.3 form (too long, two dots,
// a character DOS does not take in names).
bool disc_name_to_fcb(const uint8_t* identifier, uint8_t length, char fcb[dosabi::FCB_NAME_SIZE]);

// A file or folder as DOS sees it.
struct dir_entry {
    char name[dosabi::FCB_NAME_SIZE];  // 11-byte DOS form; "." and ".." for the links
    uint8_t attributes;
    uint16_t dos_time;
    uint16_t dos_date;
    file_layout layout;  // a folder's records begin at layout.block
    uint32_t size;       // bytes
};

// Where a walk through a directory's records stands.
struct dir_cursor {
    uint32_t block;   // the logical block its records begin at
    uint32_t size;    // its length in bytes
    uint32_t offset;  // the next record's byte offset in it
    uint32_t record;  // the byte offset of the last entry's record
};

// Opens the folder whose records begin at that block. Its length is the
// one its own "." record gives, the first of its records, for every walk
// alike (a lookup, a find first, a find next). DOS_ERROR_UNKNOWN_MEDIA
// when the first record is not the folder's "." or the folder runs past
// the volume.
uint16_t open_folder(sector_cache& cache, const iso_volume& volume, uint32_t block,
                     dir_cursor* cursor);

// The next entry DOS can name (records whose identifier has no 8.3 form,
// associated files and interleaved folders are passed over, and so is a
// record whose DOS name an earlier record of the folder gives already: a
// lookup by that name finds the earlier one).
// DOS_ERROR_NO_MORE_FILES at the end, DOS_ERROR_UNKNOWN_MEDIA for a
// record that runs past its sector or points past the volume.
uint16_t next_entry(sector_cache& cache, const iso_volume& volume, dir_cursor* cursor,
                    dir_entry* entry);

// Forgets where the last listing stood; a disc read anew may hold other
// folders at the same places.
void forget_listing();

// DOS's current directory holds 66 characters with the drive ("D:\A\B");
// deeper folders are not served, as under MS-DOS.
constexpr uint8_t FOLDER_PATH_LIMIT = 64;  // on the disc, from the root's "\"

// The entry of a path below the root ("\DIR\FILE.TXT", "\" for the root
// itself; components in any case). DOS_ERROR_PATH_NOT_FOUND when a
// folder on the way is missing, lies deeper than FOLDER_PATH_LIMIT or is
// one the path has passed already (a folder record pointing back at a
// parent), DOS_ERROR_FILE_NOT_FOUND when the last component is missing.
// With `where`, the entry's record is where->record in the folder of
// where->block; where->size is 0 for the root, which has no record in a
// folder.
uint16_t find_path(sector_cache& cache, const iso_volume& volume, const char* path,
                   dir_entry* entry, dir_cursor* where = nullptr);

}  // namespace cdx
