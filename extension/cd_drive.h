// The one CD-ROM drive letter the extension serves, and what it knows of
// the disc in it.
#pragma once

#include <cstdint>

#include "extension/iso9660.h"
#include "extension/sector_cache.h"
#include "pc/pc.h"

namespace cdx {

struct device_requests;

struct cd_drive {
    uint8_t drive;              // 0 = A:
    pc::far_address sda;        // DOS's swappable data area
    pc::far_address driver;     // the device driver's header
    device_requests* requests;  // what is sent to it
    sector_cache cache;
    iso_volume volume;
    bool mounted;  // volume holds the disc's descriptor
    // Moves on with every change of disc the drive reports; an open file
    // and a search carry the value of their disc, so that nothing of an
    // earlier disc is read from the new one.
    uint8_t disc_generation;
    // The BIOS tick of the last medium-changed question (one was asked
    // whenever the volume is mounted).
    uint32_t asked_at_tick;
};

// The drive the resident handler serves.
extern cd_drive served_drive;

// Hands the request to the drive's device driver: its strategy entry, then
// its interrupt entry, as DOS calls a driver.
void send_to_driver(const cd_drive& cd, pc::far_address request);

// The disc's volume, read again when the drive reports a new medium or
// none has been read yet; the drive is asked on every call (a request that
// names a path). 0 or the DOS error (no disc, not ISO 9660).
uint16_t refresh_volume(cd_drive& cd);

// For a request that goes on with what an earlier request found (an open
// file, a search): the volume refreshed as above, but the drive is asked
// at most once per BIOS timer tick (about 55 ms; a change of disc takes
// seconds, and a read while the tray is open fails on its own), and
// DOS_INVALID_DISK_CHANGE when the disc is no longer the one of
// `generation`.
uint16_t refresh_same_disc(cd_drive& cd, uint8_t generation);

// After a failed read of an open file: the drive is asked at once, and
// DOS_INVALID_DISK_CHANGE replaces the read's error when the disc is no
// longer the one of `generation`.
uint16_t read_failure(cd_drive& cd, uint8_t generation, uint16_t error);

}  // namespace cdx
