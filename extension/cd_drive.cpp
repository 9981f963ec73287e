// The served drives and their volumes.
#include "extension/cd_drive.h"

#include <cstddef>

#include "dosabi/device_request.h"
#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "pc/resident.h"

namespace cdx {

drive_table served;
pc::far_address dos_sda;

cd_drive* served_drive_number(uint16_t drive) {
    for (uint8_t at = 0; at < served.count; ++at) {
        if (served.drives[at].drive == drive) {
            return &served.drives[at];
        }
    }
    return nullptr;
}

namespace {

constexpr uint16_t SUBUNIT_OFFSET = offsetof(dosabi::request_header, subunit);

// The BIOS data area's count of timer ticks since midnight (18.2 a second).
constexpr pc::far_address BIOS_TICK_COUNT = pc::make_far_address(0x0040, 0x006C);

}  // namespace

void send_to_driver(const cd_drive& cd, pc::far_address request) {
    dosabi::far_write8(pc::far_advance(request, SUBUNIT_OFFSET), cd.subunit);
    const uint16_t segment = pc::far_segment(cd.driver_header);
    uint16_t strategy = dosabi::far_read16(
        pc::far_advance(cd.driver_header, offsetof(dosabi::device_header, strategy)));
    uint16_t interrupt = dosabi::far_read16(
        pc::far_advance(cd.driver_header, offsetof(dosabi::device_header, interrupt)));
    pc::call_device_driver(pc::make_far_address(segment, strategy),
                           pc::make_far_address(segment, interrupt), request);
}

void check_medium(cd_drive& cd) {
    cd.asked_at_tick = dosabi::far_read32(BIOS_TICK_COUNT);
    if (device_medium_changed(cd.cache)) {
        cache_drop(cd.cache);
        cd.mounted = false;
        ++cd.disc_generation;
    }
}

uint16_t refresh_volume(cd_drive& cd) {
    check_medium(cd);
    if (cd.mounted) {
        return dosabi::DOS_OK;
    }
    const uint16_t result = read_volume(cd.cache, &cd.volume);
    cd.mounted = result == dosabi::DOS_OK;
    return result;
}

uint16_t refresh_same_disc(cd_drive& cd, uint8_t generation) {
    uint16_t result = dosabi::DOS_OK;
    if (!cd.mounted || dosabi::far_read32(BIOS_TICK_COUNT) != cd.asked_at_tick) {
        result = refresh_volume(cd);
    }
    return generation != cd.disc_generation ? dosabi::DOS_ERROR_INVALID_DISK_CHANGE : result;
}

uint16_t read_failure(cd_drive& cd, uint8_t generation, uint16_t error) {
    refresh_volume(cd);
    return generation != cd.disc_generation ? dosabi::DOS_ERROR_INVALID_DISK_CHANGE : error;
}

}  // namespace cdx
