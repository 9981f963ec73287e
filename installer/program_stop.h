// The values the installer's steps share, and its one way out.
#pragma once

#include <cstdint>

namespace zkinst {

// Drive letters kept free above the highest local drive for the CD-ROM
// extension: the LastDrive= letter lies this far above it.
constexpr int8_t RESERVED_DRIVE_LETTERS_FOR_CD = 4;

constexpr uint8_t EXIT_CODE_DONE = 0;    // a normal end: refused or installed
constexpr uint8_t EXIT_CODE_FAILED = 1;  // a startup file was left untouched by a failure

// The drive that was current when the program started (1 = A:).
extern int8_t start_drive;
// 0 until the user confirms the installation, then the reserve above.
extern int8_t reserved_drive_letters;

// Selects start_drive again and ends the program with the exit code. Every
// end of the installer goes through here.
[[noreturn]] void end_program(uint8_t exit_code);

// Prints "ZK Installer has not been completed." on a line of its own and
// ends the program with EXIT_CODE_FAILED.
[[noreturn]] void end_not_completed();

}  // namespace zkinst
