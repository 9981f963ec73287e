// The critical error of a drive that is not ready.
#include "extension/critical_error.h"

#include "dosabi/dos_structures.h"
#include "extension/driver_device.h"
#include "extension/iso9660.h"
#include "pc/resident.h"

namespace cdx {

namespace {

// INT 24h's AH beside the area: the answers the user may give.
constexpr uint8_t ALLOW_FAIL = 0x08;
constexpr uint8_t ALLOW_RETRY = 0x10;
constexpr unsigned AH_SHIFT = 8;
constexpr uint16_t DOS_STATE_BYTES = 2;  // the error mode and InDOS

}  // namespace

bool retry_after_critical_error(const cd_drive& cd, uint8_t area, uint16_t error) {
    if (area == CRITICAL_AREA_NONE || error != dosabi::DOS_ERROR_NOT_READY) {
        return false;
    }
    const uint16_t ax =
        static_cast<uint16_t>((area | ALLOW_FAIL | ALLOW_RETRY) << AH_SHIFT | cd.drive);
    const uint16_t di = static_cast<uint16_t>(error - FIRST_CRITICAL_ERROR);
    // As DOS calls the handler: in a critical error (its console calls then
    // take DOS's error stack, not the one of the call under way) and, for
    // the handler, outside DOS. The two bytes lie side by side at the start
    // of the swappable data area; they are put back as they were.
    static_assert(offsetof(sda_layout, in_dos) == offsetof(sda_layout, error_mode) + 1,
                  "the SDA's first two bytes");
    uint8_t saved[DOS_STATE_BYTES];
    pc::far_copy_in(dos_sda, saved, DOS_STATE_BYTES);
    const uint8_t in_handler[DOS_STATE_BYTES] = {
        1, static_cast<uint8_t>(saved[offsetof(sda_layout, in_dos)] - 1)};
    pc::far_copy_out(dos_sda, in_handler, DOS_STATE_BYTES);
    const uint8_t answer = pc::call_critical_error_handler(ax, di, cd.driver_header);
    pc::far_copy_out(dos_sda, saved, DOS_STATE_BYTES);
    return answer == pc::CRITICAL_RETRY;
}

}  // namespace cdx
