// A drive without a disc as DOS users know it: the request asks DOS's
// critical error handler (Abort, Retry, Fail), so that the user can put a
// disc in and press R.
#pragma once

#include <cstdint>

#include "extension/cd_drive.h"

namespace cdx {

// Where the request failed, as INT 24h's AH tells it (bits 1-2).
constexpr uint8_t CRITICAL_AREA_NONE = 0x00;  // the request asks no handler
constexpr uint8_t CRITICAL_AREA_DIRECTORY = 0x04;
constexpr uint8_t CRITICAL_AREA_DATA = 0x06;

// After a request in area failed with error: for "drive not ready" (the
// driver's code 02h, DOS's 15h), DOS's critical error handler is asked
// as DOS asks it (a read, Retry and Fail allowed, not Ignore); true when
// the user chose Retry. Fail, and Abort (which the extension cannot carry
// out inside DOS's call), leave the request failing with error; so does
// every other error, without asking.
bool retry_after_critical_error(const cd_drive& cd, uint8_t area, uint16_t error);

}  // namespace cdx
