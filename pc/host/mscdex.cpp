// The CD-ROM extension's installation check (interrupt 2Fh, function 1500h).
#include "pc/host/mscdex.h"

#include "pc/host/machine.h"
#include "pc/host/settings.h"

namespace pc_host::detail {

namespace {

uint16_t cdrom_letters = 0;

}  // namespace

void reset_mscdex() {
    cdrom_letters = 0;
}

bool configure_mscdex_from_environment(std::string* error) {
    const std::string value = setting_value("PC_MSCDEX_DRIVES");
    if (value.empty()) {
        return true;
    }
    unsigned count = 0;
    if (!parse_count_setting(value, MOST_CDROM_LETTERS, &count)) {
        *error = bad_setting_message("PC_MSCDEX_DRIVES", value,
                                     "a number from 0 to " + std::to_string(MOST_CDROM_LETTERS));
        return false;
    }
    cdrom_letters = static_cast<uint16_t>(count);
    return true;
}

}  // namespace pc_host::detail

namespace pc_host {

void set_mscdex_drives(uint16_t count) {
    detail::cdrom_letters = count;
}

}  // namespace pc_host

namespace pc {

uint16_t cdrom_extension_drive_count() {
    return pc_host::detail::cdrom_letters;
}

}  // namespace pc
