// The virtual PC's two emulated drives. One drive's state (the drive model,
// its settings and its disc) is in place at a time; the other's is parked
// and the two are swapped when a port access or a setting is for the other.
// Not for the programs or the tests (they use pc/host/ide.h).
#pragma once

#include "pc/host/ide.h"

namespace pc_host::detail {

// The drive whose state is in place.
int current_drive();
// Puts that drive's state in place.
void make_current(int index);
// Where a drive sits, current or parked.
cdrom_position drive_position(int index);
// Runs the access with that drive's state in place, then puts the selected
// drive's back.
template <typename Access>
void with_drive(int index, Access access) {
    make_current(index);
    access();
    make_current(selected_cdrom());
}

void reset_drive_pair();

// The parts each file keeps (ide.cpp, atapi_drive.cpp and audio_disc.cpp
// declare the other two in their model headers).
void swap_drive_settings();
cdrom_position parked_cdrom_position();

}  // namespace pc_host::detail
