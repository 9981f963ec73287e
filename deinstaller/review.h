// The startup-file reviews: copy the file, ask about its CD-ROM lines, commit.
#pragma once

#include <cstdint>

#include "deinstaller/review_profile.h"

namespace unhook {

// Where the failure messages go.
constexpr uint8_t FAILURE_AREA_FIRST_ROW = 2;  // rows 2 to 23 are cleared; the banner title stays
constexpr uint8_t OPEN_FAILURE_ROW = 2;
constexpr uint8_t WRITE_FAILURE_ROW = 24;
constexpr uint8_t FAILURE_COLUMN = 2;

// A read of the startup file that DOS refused: the new copy would be only
// part of the file, so it must never take the file's place.
constexpr uint8_t READ_FAILURE_ROW = WRITE_FAILURE_ROW;

// Copies the profile's file line by line into its new copy, asks about
// every matching line and writes the disabled form for each Y, then runs
// the closing phase. Returns the number of matches. Ends the program on
// every failure (a refused read of the file included) and on Esc at a line
// question; the file itself is never written here.
uint16_t review_startup_file(const review_profile& profile, uint8_t start_row);

uint16_t review_autoexec(uint8_t start_row);
uint16_t review_config(uint8_t start_row);

}  // namespace unhook
