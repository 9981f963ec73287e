// The CD-ROM drive letters the extension serves, one for every unit of
// every driver named, and what each knows of the disc in it.
#pragma once

#include <cstdint>

#include "dosabi/dos_structures.h"
#include "extension/iso9660.h"
#include "extension/sector_cache.h"
#include "pc/pc.h"

namespace cdx {

// The drivers /D: may name, and the drives served at the most: each has a
// sector buffer of its own, and all of them share the program's segment
// with the sector cache's limit of buffers.
constexpr uint8_t MAX_DRIVERS = 8;
constexpr uint8_t MAX_DRIVES = CACHE_BUFFERS_MAX;

// Each additional drive costs this and a buffer's slot (8 bytes), its
// buffer apart: the fields are ordered so that nothing pads them.
struct cd_drive {
    uint8_t drive;    // 0 = A:
    uint8_t subunit;  // the unit of its driver
    bool mounted;     // volume holds the disc's descriptor
    // Moves on with every change of disc the drive reports; an open file
    // and a search carry the value of their disc, so that nothing of an
    // earlier disc is read from the new one.
    uint8_t disc_generation;
    // The BIOS tick of the last medium-changed question (one was asked
    // whenever the volume is mounted).
    uint32_t asked_at_tick;
    pc::far_address driver_header;  // the far address of its device driver's header
    iso_volume volume;
    sector_cache cache;
};

// DOS's swappable data area, where DOS hands over a request's path; its
// fields are read at their offsets in this layout.
extern pc::far_address dos_sda;
using sda_layout = dosabi::sda::swappable_data_area;

// The drives the resident handler serves, in the order of their letters
// (they lie behind the resident code, before the sector buffers).
struct drive_table {
    cd_drive* drives;
    uint8_t count;
};
extern drive_table served;

// The served drive of that drive number (0 = A:), nullptr when it is not
// one of ours.
cd_drive* served_drive_number(uint16_t drive);

// Hands the request to the drive's device driver: its strategy entry, then
// its interrupt entry, as DOS calls a driver. The request's subunit is set
// to the drive's unit first.
void send_to_driver(const cd_drive& cd, pc::far_address request);

// Asks the driver whether the disc changed (and notes the BIOS tick of the
// question): when it did, the drive's cache and volume are dropped and its
// generation moves on.
void check_medium(cd_drive& cd);

// The disc's volume, read again when the drive reports a new medium or
// none has been read yet; the drive is asked on every call (a request that
// names a path). 0 or the DOS error (no disc, not ISO 9660).
uint16_t refresh_volume(cd_drive& cd);

// For a request that goes on with what an earlier request found (an open
// file, a search): the volume refreshed as above, but the drive is asked
// at most once per BIOS timer tick (about 55 ms; a change of disc takes
// seconds, and a read while the tray is open fails on its own), and
// DOS_ERROR_INVALID_DISK_CHANGE when the disc is no longer the one of
// `generation`.
uint16_t refresh_same_disc(cd_drive& cd, uint8_t generation);

// After a failed read of an open file: the drive is asked at once, and
// DOS_ERROR_INVALID_DISK_CHANGE replaces the read's error when the disc is no
// longer the one of `generation`.
uint16_t read_failure(cd_drive& cd, uint8_t generation, uint16_t error);

}  // namespace cdx
