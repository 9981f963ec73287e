// Requests to the CD-ROM device driver, as the MS-DOS CD-ROM Extensions
// define them: the layouts of the two the extension sends (READ LONG and
// IOCTL input), the status word, and the drive the cache reads through.
#pragma once

#include <cstdint>

#include "extension/sector_cache.h"

namespace cdx::request {

// The part every request starts with.
constexpr uint8_t LENGTH = 0;
constexpr uint8_t SUBUNIT = 1;
constexpr uint8_t COMMAND = 2;
constexpr uint8_t STATUS = 3;  // WORD

// IOCTL input (command 3).
constexpr uint8_t COMMAND_IOCTL_INPUT = 0x03;
constexpr uint8_t IOCTL_TRANSFER = 14;  // DWORD: the control block
constexpr uint8_t IOCTL_LENGTH = 18;    // WORD: its size
constexpr uint8_t IOCTL_SIZE = 26;

// READ LONG (command 128), cooked 2048-byte sectors by HSG address.
constexpr uint8_t COMMAND_READ_LONG = 0x80;
constexpr uint8_t READ_ADDRESSING = 13;  // 0: HSG
constexpr uint8_t READ_TRANSFER = 14;    // DWORD
constexpr uint8_t READ_COUNT = 18;       // WORD
constexpr uint8_t READ_START = 20;       // DWORD
constexpr uint8_t READ_MODE = 24;        // 0: cooked
constexpr uint8_t READ_SIZE = 27;

constexpr uint16_t STATUS_ERROR = 0x8000;
constexpr uint16_t STATUS_ERROR_CODE = 0x00FF;
// A driver's error code n is DOS's critical error n, extended error 13h + n.
constexpr uint16_t FIRST_CRITICAL_ERROR = 0x13;

// The media-changed question of IOCTL input: code, then the answer.
constexpr uint8_t CONTROL_MEDIA_CHANGED = 0x09;
constexpr uint8_t CONTROL_MEDIA_CHANGED_SIZE = 2;
constexpr uint8_t MEDIA_NOT_CHANGED = 0x01;

}  // namespace cdx::request

namespace cdx {

// The served drive's device driver as the cache's drive.
extern const sector_device driver_device;

}  // namespace cdx
