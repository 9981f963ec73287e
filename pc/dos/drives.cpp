// Current drive, drive selection and the removable-media query.
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t DOS_SELECT_DRIVE = 0x0E;
constexpr uint8_t DOS_CURRENT_DRIVE = 0x19;
constexpr uint8_t IOCTL_IS_REMOVABLE = 0x08;
constexpr uint16_t MEDIUM_REMOVABLE = 0;

}  // namespace

namespace pc {

uint8_t current_drive() {
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_CURRENT_DRIVE);
    pc_dos::call_dos(r);
    return uint8_t(pc_dos::low_byte(r.ax) + 1);
}

void select_drive(uint8_t drive) {
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_SELECT_DRIVE);
    r.dx = uint8_t(drive - 1);
    pc_dos::call_dos(r);
}

uint16_t drive_is_removable(uint8_t drive, bool* removable) {
    pc_dos::registers r;
    r.ax = pc_dos::function(pc_dos::DOS_IOCTL, IOCTL_IS_REMOVABLE);
    r.bx = drive;
    if (pc_dos::call_dos(r)) {
        return r.ax;
    }
    *removable = r.ax == MEDIUM_REMOVABLE;
    return DOS_OK;
}

}  // namespace pc
