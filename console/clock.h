// Clock marks, a pause that a key cuts short, and date and time stamps.
//
// A mark and a measure read the machine's running count (pc::monotonic_ms),
// not the DOS time of day: the count does not go back at midnight or when
// the time is set, so a measure is the whole time since the mark, at any
// hour, up to 2^32 - 1 ms (49 days). Only the stamps read the DOS date and
// time.
#pragma once

#include <cstdint>

namespace console {

constexpr unsigned DATE_STAMP_SIZE = 11;  // "12-25-1996" and its NUL
constexpr unsigned TIME_STAMP_SIZE = 9;   // "09:05:07" and its NUL

// The general mark.
void mark_clock();
uint32_t elapsed_ms();
// The status-wait mark, kept apart so a status wait never disturbs the
// timing of the command around it.
void mark_status_clock();
uint32_t status_elapsed_ms();

// Returns when ms have passed or a key is waiting; the key is not taken. The
// time is tested before the keyboard, so 0 returns at once.
void wait_ms_or_key(uint16_t ms);

// "M-DD-YYYY" of the current DOS date into a buffer of DATE_STAMP_SIZE.
void make_date_stamp(char* buffer);
// "HH:MM:SS" of the current DOS time into a buffer of TIME_STAMP_SIZE.
void make_time_stamp(char* buffer);

}  // namespace console
