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
};

// The drive the resident handler serves.
extern cd_drive served_drive;

// Hands the request to the drive's device driver: its strategy entry, then
// its interrupt entry, as DOS calls a driver.
void send_to_driver(const cd_drive& cd, pc::far_address request);

// The disc's volume, read again when the drive reports a new medium or
// none has been read yet. 0 or the DOS error (no disc, not ISO 9660).
uint16_t refresh_volume(cd_drive& cd);

}  // namespace cdx
