// The running count of a DOS PC, made from the BIOS timer tick count in the
// BIOS data area, and the time of day of that count. Built on pc.h alone, so
// the same code serves the DOS programs, the driver (which may not call DOS
// inside a request) and the host's tests of it.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace pc_ticks {

// The BIOS counts timer ticks since midnight in a dword at 0040:006C and
// sets the byte at 0040:0070 when the count passes midnight: it then starts
// again from 0, 1,573,040 ticks (1800B0h) a day, so a day of the BIOS is
// 1,573,040 ticks of 86,400 s (about 18.2065 a second, 54.925 ms each).
constexpr pc::far_address BIOS_TICK_COUNT = pc::make_far_address(0x0040, 0x006C);
constexpr uint32_t TICKS_PER_DAY = 1573040;

// The tick count, whole: the timer interrupt may come between two bytes of
// the copy and leave a reading that is neither the old count nor the new
// (0000FFFFh becoming 00010000h reads as 0001FFFFh, an hour ahead). The
// count is read until two readings in a row agree; ticks come 55 ms apart,
// so the second of two agreeing readings is whole.
uint32_t read_tick_count();

// The running count in milliseconds (pc::monotonic_ms of a DOS PC), from
// the first reading on, never going back: each reading adds the ticks since
// the one before (54.9255 ms each, within 5 ms a day), the part of a
// millisecond carried on, so the count does not jump. A count lower than the last has
// passed midnight (the BIOS's midnight byte is DOS's to take: DOS clears it
// when it reads the time, so it is not looked at).
uint32_t running_ms();

// The time of day of a tick count since midnight, as DOS reckons it from the
// same count: tick 1,573,039 is 23:59:59.94, the last hundredth before 0.
pc::dos_time time_of_ticks(uint32_t ticks);

// Forgets the readings so far (for tests: a new machine).
void reset_running_count();

}  // namespace pc_ticks
