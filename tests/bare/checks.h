// The groups of checks the test kernel runs, in the order main runs them.
#pragma once

#include "tests/bare/setup.h"

namespace bare_tests {

// The kernel itself: what a static constructor finds, the DOS clock against
// the CMOS clock (or its start when the CMOS clock cannot be believed), the
// vector services on an unused entry, and an IRQ of the drive arriving
// through the remapped slave controller.
void check_start_order();
void check_clock(const machine_setup& setup);
void check_unused_vector();
void check_raw_interrupt(const machine_setup& setup);

// For the boot that must end in the kernel's CPU exception report: puts an
// unused vector back and raises it. Returns only when the CPU does not fault.
void raise_unused_vector_put_back();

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

// The driver core against the device: INIT and READ LONG of the disc.
void check_driver(const machine_setup& setup);
// Two drives with discs of their own: two units, each disc through its own.
void check_two_units(const machine_setup& setup);

// The read benchmark's boot: the set-up's sectors read through the library
// in commands of 32 sectors into conventional memory. Returns the exit code.
int read_for_benchmark(const machine_setup& setup);

}  // namespace bare_tests
