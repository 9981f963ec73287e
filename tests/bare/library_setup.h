// What the library checks share: binding the library to the drive of the
// set-up, an adapter table with an interrupt line, a data buffer filled
// with a known byte, and the clock's step.
#pragma once

#include <cstdint>

#include "atapi/atapi.h"
#include "pc/bare/hardware.h"
#include "tests/bare/raw_ide.h"
#include "tests/bare/setup.h"

namespace bare_tests {

constexpr uint32_t COMMAND_TIMEOUT_MS = 1000;

// What the data buffer holds before a command, so bytes the device did not
// send can be told from those it did.
constexpr uint8_t STALE_BYTE = 0xEE;
void fill_data_buffer();

// Times measured by the kernel's uptime or the DOS clock move in ticks.
constexpr uint32_t TICK_MS = pc_bare::TIMER_TICK_MS;

unsigned drive_selector(const machine_setup& setup);
const raw_channel& drive_channel(const machine_setup& setup);

// open_channel on the drive. The library looks at Status before a command
// writes Drive/Head, so it sees whichever device was selected last on the
// channel; the drive is selected by hand first, as a caller of the library
// has to. False when the set-up has no drive.
bool open_drive(const machine_setup& setup);

// init_channel on the drive with the built-in table, its row naming the
// channel's interrupt line (14 or 15).
void open_drive_with_interrupts(const machine_setup& setup);

}  // namespace bare_tests
