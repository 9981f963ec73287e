// The MSCDEX services programs look for on INT 2Fh, AH = 15h, and the
// one entry of the resident handler that serves both interfaces.
#pragma once

#include <cstdint>

#include "extension/cd_drive.h"
#include "pc/resident.h"

namespace cdx {

constexpr uint8_t CDROM_FUNCTION = 0x15;  // AH
constexpr uint8_t SERVICE_INSTALLATION_CHECK = 0x00;
constexpr uint8_t SERVICE_DRIVE_CHECK = 0x0B;
constexpr uint8_t SERVICE_VERSION = 0x0C;
constexpr uint8_t SERVICE_DRIVE_LETTERS = 0x0D;
constexpr uint8_t SERVICE_DEVICE_REQUEST = 0x10;

constexpr uint16_t DRIVE_CHECK_SIGNATURE = 0xADAD;  // BX of a drive check
constexpr uint16_t VERSION_2_21 = 0x0215;           // BX of the version: major, minor

// Answers the service (true), or hands an unknown one on (false).
bool handle_cdrom_service(cd_drive& cd, pc::interrupt_frame& frame);

// The resident handler: file requests and CD-ROM services for the served
// drive; everything else is handed on.
bool serve_multiplex(pc::interrupt_frame& frame);

}  // namespace cdx
