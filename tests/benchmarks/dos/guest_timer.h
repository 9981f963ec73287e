// A fine clock inside the guest for the benchmarks: the processor's
// time-stamp counter where CPUID says it has one, else the timer chip's
// channel 0 under the BIOS tick count. Counts are 64 bits; the rate of the
// time-stamp counter is measured against the BIOS ticks.
#pragma once

#include <cstdint>

namespace guest_timer {

// Chooses the counter; call once before the others.
void start();
// True when the time-stamp counter is used, false for the timer chip.
bool uses_tsc();
// The counter now.
uint64_t now();
// Counts over whole BIOS ticks for the rate: waits for a tick to begin,
// then counts over `ticks` of them (18.2065 a second) and answers the count.
uint64_t count_over_ticks(uint16_t ticks);

// The timer chip's counts per BIOS tick (its input clock is 1,193,182 Hz).
constexpr uint32_t PIT_COUNTS_PER_TICK = 0x10000;

}  // namespace guest_timer
