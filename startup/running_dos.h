// Which DOS kernel runs the machine, for the startup files it reads.
#pragma once

#include <cstdint>

namespace startup {

enum class dos_family : uint8_t {
    ms_dos,   // MS-DOS, PC DOS, Windows 9x and any DOS not named below
    freedos,  // OEM number FDh
    dr_dos,   // answers function 4452h (Novell DOS and OpenDOS too)
};

// Asks DOS: FreeDOS by its OEM number, DR-DOS (which reports IBM's number,
// as PC DOS does) by its own function, else MS-DOS.
dos_family running_dos();

}  // namespace startup
