// What the parts of the bare test kernel ask of one another. Not for the
// test program (it uses pc/pc.h and pc/bare/kernel.h).
#pragma once

#include <cstdint>

namespace pc_bare::detail {

// Start-up, in this order, by the entry with interrupts disabled, before
// the static constructors; run_program enables interrupts for main.
void setup_interrupts();  // IDT, both PICs remapped and masked
void setup_clock();       // date and time from the CMOS clock, timer tick

// The timer interrupt's count, advanced by its entry stub.
extern "C" volatile uint32_t bare_timer_ticks;

// Text straight to the debug console, for the kernel's own messages.
void debug_text(const char* text);
void debug_hex(uint32_t value, unsigned digits);

}  // namespace pc_bare::detail
