// The time the emulated CD-ROM drive takes, as a real one does: a seek that
// grows with the distance the head travels, a spin-up after power-on and
// after a disc is put in (the drive answers NOT READY, "becoming ready",
// sense 02/04/01, until it is up to speed), and a DEVICE RESET that keeps
// BSY for a while. All three are 0 by default, so the drive answers at once
// and the tests stay fast.
//
//   PC_CDROM_SEEK_MS    the seek across the whole disc, from its first
//                       sector to its last; a shorter one takes its share
//   PC_CDROM_SPINUP_MS  the spin-up
//   PC_CDROM_RESET_MS   the DEVICE RESET
#include <string>

#include "pc/host/clock.h"
#include "pc/host/ide.h"
#include "pc/host/ide_model.h"
#include "pc/host/settings.h"

namespace pc_host {

namespace {

// Ten minutes: longer than any drive takes, and than any limit a test waits.
constexpr unsigned LONGEST_SETTING_MS = 600000;

struct timing_state {
    cdrom_timing settings;
    uint32_t head_lba = 0;    // where the last read ended
    int64_t ready_at_ms = 0;  // the running count when the spin-up ends
};

timing_state timing;

}  // namespace

void set_cdrom_timing(const cdrom_timing& settings) {
    timing.settings = settings;
}

const cdrom_timing& current_cdrom_timing() {
    return timing.settings;
}

namespace detail {

void reset_drive_timing() {
    timing = timing_state{};
}

void drive_spin_up() {
    timing.ready_at_ms = current_run_ms() + timing.settings.spin_up_ms;
}

bool drive_becoming_ready() {
    return current_run_ms() < timing.ready_at_ms;
}

uint32_t drive_seek_ms(uint32_t first_lba, uint32_t sectors) {
    const uint32_t disc = cdrom_sector_count();
    const uint32_t distance =
        first_lba > timing.head_lba ? first_lba - timing.head_lba : timing.head_lba - first_lba;
    timing.head_lba = first_lba + sectors;
    if (disc <= 1 || distance == 0) {
        return 0;
    }
    // The share of the whole stroke, rounded up: any move takes time.
    const uint64_t stroke = static_cast<uint64_t>(timing.settings.seek_ms) * distance;
    return static_cast<uint32_t>((stroke + (disc - 2)) / (disc - 1));
}

uint32_t drive_reset_ms() {
    return timing.settings.reset_ms;
}

bool configure_drive_timing_from_environment(std::string* error) {
    struct setting {
        const char* name;
        uint32_t cdrom_timing::*field;
    };
    const setting settings[] = {
        {"PC_CDROM_SEEK_MS", &cdrom_timing::seek_ms},
        {"PC_CDROM_SPINUP_MS", &cdrom_timing::spin_up_ms},
        {"PC_CDROM_RESET_MS", &cdrom_timing::reset_ms},
    };
    for (const setting& s : settings) {
        const std::string text = setting_value(s.name);
        unsigned value = 0;
        if (text.empty()) {
            continue;
        }
        if (!parse_count_setting(text, LONGEST_SETTING_MS, &value)) {
            *error = bad_setting_message(s.name, text, "milliseconds from 0 to 600000");
            return false;
        }
        timing.settings.*s.field = value;
    }
    return true;
}

}  // namespace detail

}  // namespace pc_host
