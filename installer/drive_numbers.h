// DOS drive numbers as the installer counts them: 1 = A: up to 26 = Z:.
#pragma once

#include <cstdint>

namespace zkinst {

constexpr uint8_t FIRST_DRIVE = 1;  // A:
constexpr uint8_t LAST_DRIVE = 26;  // Z:
constexpr uint8_t BOOT_DRIVE = 3;   // C:, which holds the startup files
// A drive letter's code minus this is its drive number ('A' gives 1).
constexpr uint8_t DRIVE_LETTER_BASE = 'A' - 1;

}  // namespace zkinst
