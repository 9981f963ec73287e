// The transient part of CORELCDX.COM: reads the options, finds the device
// driver and a drive letter, hands DOS the letter and stays resident with
// the handler. Nothing of it stays in memory.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace cdx_setup {

constexpr int EXIT_INSTALLED = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 0;  // /?: the usage text, nothing installed

// The program's main: on success it ends resident and does not return.
int main(int argc, char** argv);

// The header of the character device of that name (upper case, at most 8
// characters) in DOS's device chain, 0 when there is none.
pc::far_address find_device_driver(pc::far_address list_of_lists, const char* name);

// The CDS entry index of the letter to take: the asked-for one ('A'-'Z')
// when it is free within LASTDRIVE, else the first free one after DOS's
// block devices; -1 when none.
int choose_drive(pc::far_address list_of_lists, char asked_for);

// The current directory structure of the drive (0 = A:).
pc::far_address cds_entry(pc::far_address list_of_lists, int index);

// /U: gives the resident copy's letters and memory back when its handler
// is still the first on INT 2Fh; else one line, and nothing changes.
int unload(pc::far_address list_of_lists);

}  // namespace cdx_setup
