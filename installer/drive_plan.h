// Finding the highest local drive, for the LastDrive= letter.
#pragma once

#include <cstdint>

#include "installer/drive_numbers.h"

namespace zkinst {

constexpr uint8_t NO_LOCAL_DRIVE = 0;

// Asks DOS whether the drive's medium is removable. 0 when DOS answers at
// all (removable or fixed); otherwise DOS's error code, as for a letter that
// does not exist or a network drive.
uint16_t probe_drive(uint8_t drive);

// The highest drive from A: to Z: for which probe_drive answers 0, or
// NO_LOCAL_DRIVE when none does.
uint8_t find_last_local_drive();

}  // namespace zkinst
