// Drive probing for the drive-letter plan.
#include "installer/drive_plan.h"

#include "pc/pc.h"

namespace zkinst {

uint16_t probe_drive(uint8_t drive) {
    bool removable = false;
    return pc::drive_is_removable(drive, &removable);
}

uint8_t find_last_local_drive() {
    uint8_t last = NO_LOCAL_DRIVE;
    for (uint8_t drive = FIRST_DRIVE; drive <= LAST_DRIVE; ++drive) {
        if (probe_drive(drive) == pc::DOS_OK) {
            last = drive;
        }
    }
    return last;
}

}  // namespace zkinst
