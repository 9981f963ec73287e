// Clock marks, a pause that a key cuts short, and date and time stamps.
//
// A mark keeps only the second and hundredth of the DOS time, so every
// measurement is modulo one minute: 0 to 59,990 ms.
#pragma once

#include <cstdint>

namespace console {

constexpr uint32_t MS_PER_HUNDREDTH = 10;
constexpr int32_t HUNDREDTHS_PER_MINUTE = 6000;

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
