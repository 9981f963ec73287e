// The driver's command line: "DEVICE=path\ZKCD_DRV.SYS /D:name /Q /I:n".
#pragma once

#include <cstddef>
#include <cstdint>

#include "dosabi/device_request.h"

namespace driver::init {

// /I:0, or none: every position in zkprobe's order, each CD-ROM drive a
// unit. /I: with digits 1 to 6 names the positions to look at, in that
// order (/I:3 the secondary master alone, /I:43 the secondary slave first).
constexpr uint8_t ANY_POSITION = 0;
constexpr uint8_t LAST_POSITION = 6;

// The text DOS hands INIT ends at a CR, an LF or a NUL; we look at this much.
constexpr size_t COMMAND_LINE_SIZE = 128;

struct driver_options {
    char name[dosabi::DEVICE_NAME_SIZE];  // upper case, blank-padded
    bool named;                           // /D: came
    bool quiet;                           // /Q: only errors are printed
    uint8_t positions[LAST_POSITION];     // 1 to 6, as /I: lists them
    uint8_t position_count;               // 0: every position
};

// reserved_name: /D: named one of DOS's own devices (CON, AUX, PRN, NUL,
// CLOCK$, COM1-9, LPT1-9); a driver of that name would take the device's
// place, and the console or the clock with it.
enum class option_result : uint8_t { ok, malformed, no_name, reserved_name };

// Parses the text after "DEVICE=": the driver's own path first, then the
// options, separated by blanks or tabs, in any order and case. On
// malformed, bad_option points at the first character of the option that
// is wrong (in text) and bad_length is its length.
option_result parse_options(const char* text, driver_options& options, const char** bad_option,
                            size_t* bad_length);

}  // namespace driver::init
