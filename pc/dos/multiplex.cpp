// The CD-ROM extension's installation check on the multiplex interrupt.
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t CDROM_INSTALLATION_CHECK = 0x1500;
constexpr uint16_t CDROM_DEVICE_REQUEST = 0x1510;

// What program_transfer_area hands out: in our own segment.
uint8_t transfer_area[pc::PROGRAM_TRANSFER_BYTES];

// 1500h: BX the drive count, CX the first letter.
pc_dos::registers installation_check() {
    pc_dos::registers r;
    r.ax = CDROM_INSTALLATION_CHECK;
    r.bx = 0;
    pc_dos::call_multiplex(r);
    return r;
}

}  // namespace

namespace pc {

uint16_t cdrom_extension_drive_count() {
    // AL comes back as FFh whether or not an extension answered, so only
    // the drive count in BX (preset to 0) tells.
    return installation_check().bx;
}

uint16_t cdrom_extension_first_drive() {
    return installation_check().cx;
}

bool cdrom_device_request(uint16_t drive, far_address request) {
    // ES:BX is the request; ES is ours again afterwards.
    bool carry;
    uint16_t ax = CDROM_DEVICE_REQUEST;
    uint16_t bx = far_offset(request);
    uint16_t cx = drive;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[segment], %%es\n\t"
        "int $0x2F\n\t"
        "popw %%es"
        : "+a"(ax), "+b"(bx), "+c"(cx), "=@ccc"(carry)
        : [segment] "r"(far_segment(request))
        : "dx", "si", "di", "memory", "cc");
    return !carry;
}

far_address program_transfer_area() {
    return make_far_address(pc_dos::program_segment(), pc_dos::offset_of(transfer_area));
}

}  // namespace pc
