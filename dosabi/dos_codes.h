// DOS's error codes and file attributes, as INT 21h and a redirector's
// answers carry them. The machine layer returns the first error codes and
// attributes itself (pc/pc.h), so they are taken from there; the rest are
// those only a redirector gives.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace dosabi {

// ------------------------------------------------------------- error codes

using pc::DOS_ERROR_ACCESS_DENIED;
using pc::DOS_ERROR_FILE_EXISTS;
using pc::DOS_ERROR_FILE_NOT_FOUND;
using pc::DOS_ERROR_INVALID_DRIVE;
using pc::DOS_ERROR_INVALID_FUNCTION;
using pc::DOS_ERROR_INVALID_HANDLE;
using pc::DOS_ERROR_NO_MORE_FILES;
using pc::DOS_ERROR_PATH_NOT_FOUND;
using pc::DOS_ERROR_TOO_MANY_OPEN_FILES;
using pc::DOS_OK;

constexpr uint16_t DOS_ERROR_WRITE_PROTECTED = 0x13;
constexpr uint16_t DOS_ERROR_NOT_READY = 0x15;
constexpr uint16_t DOS_ERROR_UNKNOWN_MEDIA = 0x1A;  // not an ISO 9660 disc, or a damaged one
constexpr uint16_t DOS_ERROR_READ_FAULT = 0x1E;
constexpr uint16_t DOS_ERROR_GENERAL_FAILURE = 0x1F;
// A file or search of a disc that has been taken out since.
constexpr uint16_t DOS_ERROR_INVALID_DISK_CHANGE = 0x22;

// --------------------------------------------------------- file attributes

using pc::FILE_ATTRIBUTE_DIRECTORY;
using pc::FILE_ATTRIBUTE_READ_ONLY;

constexpr uint8_t FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr uint8_t FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr uint8_t FILE_ATTRIBUTE_VOLUME_LABEL = 0x08;

}  // namespace dosabi
