// The command line of CORELCDX.COM:
//   CORELCDX /D:name [/L:x] [/M:n] [/V] [/Q]
// /D: the CD-ROM device driver's name (required), /L: the drive letter
// (else the first free one), /M: sector buffers, /V: report the resident
// size, /Q: no banner.
#pragma once

#include <cstdint>

#include "extension/dos_structures.h"

namespace cdx_setup {

constexpr char NO_LETTER = 0;

struct options {
    char device[cdx::dos::device::NAME_SIZE + 1];  // upper case, NUL-terminated
    char letter;                                   // 'A'-'Z', or NO_LETTER
    uint8_t buffers;
    bool verbose;
    bool quiet;
};

enum class option_error : uint8_t { none, unknown, malformed, no_device };

// Characters an offending option keeps for its message, the NUL included;
// a longer one is cut.
constexpr uint8_t SHOWN_OPTION_SIZE = 16;

struct option_result {
    option_error error;
    // The offending option as given, for the message (NUL-terminated).
    char option[SHOWN_OPTION_SIZE];
};

option_result parse_options(const char* text, options* out);

}  // namespace cdx_setup
