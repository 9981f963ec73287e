// zkprobe: looks at the six IDE positions for an ATAPI CD-ROM drive and
// prints one line for each.
#pragma once

#include <cstdint>

#include "atapi/channel.h"
#include "atapi/device.h"

namespace zkprobe {

constexpr uint32_t PROBE_TIMEOUT_MS = 2000;

constexpr int EXIT_FOUND = 0;
constexpr int EXIT_NONE_FOUND = 1;
constexpr int EXIT_USAGE = 0;

// The driver's /I: value of a position: /I:1 is selector 0 (primary
// master) ... /I:6 selector 5 (third slave).
constexpr unsigned FIRST_POSITION_OPTION = 1;

// What one position showed.
struct position_report {
    uint8_t selector;
    atapi::register_map ports;  // of the channel probed, for the report
    bool floating;              // Status read 0xFF: nothing on the position; nothing more was tried
    uint8_t floating_status;
    bool signature;  // before or after the device reset
    uint16_t inquiry_result;
    atapi::inquiry_data inquiry;
    bool unit_tested;
    uint16_t unit_result;
};

// Selects the position's device, checks the signature, resets the device
// when the signature is absent and checks again, reads INQUIRY (36 bytes)
// and, when a device answered, runs TEST UNIT READY.
position_report probe_position(uint8_t selector);

// An ATAPI device answers: the signature shows or INQUIRY succeeded.
bool device_answers(const position_report& report);
// A CD-ROM drive: INQUIRY says so, or (INQUIRY failing) the signature shows.
bool holds_cdrom(const position_report& report);

// Prints the position's line.
void print_report(const position_report& report);

int main(int argc, char** argv);

}  // namespace zkprobe
