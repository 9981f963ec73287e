// The command line of CORELCDX.COM:
//   CORELCDX /D:name [/D:name ...] [/L:x] [/M:n] [/V] [/Q]
//   CORELCDX /U
// /D: a CD-ROM device driver's name (at least one, up to 8), /L: the first
// drive letter (else the first free one), /M: sector buffers, /V: report
// the resident size, /Q: no banner; /U: unload the resident copy.
#pragma once

#include <cstdint>

#include "dosabi/dos_structures.h"

namespace cdx_setup {

constexpr char NO_LETTER = 0;

constexpr uint8_t MAX_DEVICES = 8;

struct options {
    // Upper case, NUL-terminated, in the order given.
    char device[MAX_DEVICES][dosabi::DEVICE_NAME_SIZE + 1];
    uint8_t devices;
    char letter;  // 'A'-'Z', or NO_LETTER
    uint8_t buffers;
    bool verbose;
    bool quiet;
    bool unload;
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
