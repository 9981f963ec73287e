// The served drive's CD-ROM device driver as the cache's drive: READ LONG
// for sectors, IOCTL input for the medium-changed question. The request
// layouts are those of the CD-ROM driver interface (dosabi/device_request.h).
#pragma once

#include <cstdint>

#include "dosabi/device_request.h"
#include "extension/sector_cache.h"

namespace cdx {

// The requests the extension sends, one at a time (the handler is never
// entered twice); they lie where the driver reaches them by a far address.
struct device_requests {
    dosabi::read_request read;
    dosabi::ioctl_request ioctl;
    uint8_t control_block[2];  // media changed: code, answer
};

// Where the requests lie (in the resident part, beside the drive table).
extern device_requests* driver_requests;

// A driver's error code n is DOS's critical error n, extended error 13h + n.
constexpr uint16_t FIRST_CRITICAL_ERROR = 0x13;

// A served drive's driver as its cache's device; the device's handle is
// the cd_drive, whose driver gets its requests.
extern const sector_device driver_device;

}  // namespace cdx
