// The groups of checks the test kernel runs, in the order main runs them.
#pragma once

#include "tests/bare/setup.h"

namespace bare_tests {

// The kernel itself: the DOS clock against the CMOS clock, and an IRQ of
// the drive arriving through the remapped slave controller.
void check_clock();
void check_raw_interrupt(const machine_setup& setup);

// The library against the device.
void check_signatures(const machine_setup& setup);
void check_drive_address();
void check_identify(const machine_setup& setup);
void check_inquiry(const machine_setup& setup);
void check_data_blocks(const machine_setup& setup);
void check_test_unit_ready(const machine_setup& setup);
void check_device_reset(const machine_setup& setup);
void check_interrupt_path(const machine_setup& setup);
void check_timeouts(const machine_setup& setup);
void check_slow_read(const machine_setup& setup);

}  // namespace bare_tests
