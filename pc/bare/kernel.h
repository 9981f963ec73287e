// What the bare test kernel offers its test program beyond pc/pc.h: counts
// that show interrupts really arrived, and the interrupt flag.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace pc_bare {

// Times the hardware-interrupt entry of pc::irq_entry_vector has run.
uint32_t irq_entry_calls();

// The CPU's interrupt flag: true when interrupts are enabled.
bool interrupts_enabled();

// Timer interrupts (18.2 per second) since the clock was set up.
uint32_t timer_ticks();
// Milliseconds since the clock was set up, in steps of one tick (about
// 55 ms), counted apart from the DOS clock marks the library uses.
uint32_t uptime_ms();

// The CMOS real-time clock as it reads now, to hold the DOS clock against.
void read_real_time_clock(pc::dos_date* date, pc::dos_time* time);

}  // namespace pc_bare
