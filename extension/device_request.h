// The served drive's CD-ROM device driver as the cache's drive: READ LONG
// for sectors, IOCTL input for the medium-changed question. The request
// layouts are the driver's own (driver/request.h).
#pragma once

#include <cstdint>

#include "extension/sector_cache.h"

namespace cdx {

// A driver's error code n is DOS's critical error n, extended error 13h + n.
constexpr uint16_t FIRST_CRITICAL_ERROR = 0x13;

extern const sector_device driver_device;

}  // namespace cdx
