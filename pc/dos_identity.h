// Which DOS runs the program: the two questions that tell the kernels apart.
//
// A machine-layer interface beside pc.h, defined by the DOS backend (the
// calls themselves) and the host backend (the answers of the DOS that
// PC_DOS names).
#pragma once

#include <cstdint>

namespace pc {

// OEM numbers of function 3000h.
constexpr uint8_t DOS_OEM_IBM = 0x00;  // PC DOS, and DR-DOS, which poses as it
constexpr uint8_t DOS_OEM_FREEDOS = 0xFD;
constexpr uint8_t DOS_OEM_MICROSOFT = 0xFF;  // MS-DOS, Windows 9x

// Function 3000h: the OEM number DOS reports in BH.
uint8_t dos_oem_number();

// Function 4452h, called with carry set: true when DOS clears it, as DR-DOS
// (Novell DOS, OpenDOS) does; every other DOS leaves it set.
bool dr_dos_answers();

}  // namespace pc
