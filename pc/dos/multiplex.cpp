// The CD-ROM extension's installation check on the multiplex interrupt.
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t CDROM_INSTALLATION_CHECK = 0x1500;

}  // namespace

namespace pc {

uint16_t cdrom_extension_drive_count() {
    // AL comes back as FFh whether or not an extension answered, so only
    // the drive count in BX (preset to 0) tells.
    pc_dos::registers r;
    r.ax = CDROM_INSTALLATION_CHECK;
    r.bx = 0;
    pc_dos::call_multiplex(r);
    return r.bx;
}

}  // namespace pc
