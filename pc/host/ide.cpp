// The IDE part of the virtual PC: its settings (where the CD-ROM drive
// sits, its medium, its interrupt line, its identity, the fault switches)
// and the machine's reset and start-up for it.
//
//   PC_CDROM         primary-master, primary-slave, secondary-master,
//                    secondary-slave, third-master, third-slave or none
//                    (default secondary-master)
//   PC_CDROM_MEDIUM  yes or no (default yes)
//   PC_CDROM_IMAGE   an ISO image file that is the disc (default: a medium
//                    of 1000 sectors with a fixed pattern)
//   PC_CDROM_IRQ     14, 15 or none (default: 14 on the primary channel,
//                    15 on the secondary, none on the third)
//   PC_CDROM_SEEK_MS, PC_CDROM_SPINUP_MS, PC_CDROM_RESET_MS: the drive's
//                    timing (atapi_timing.cpp)
//   PC_HARD_DISK     yes or no: an ATA disk at the primary master
//                    (ata_disk.cpp)
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/host/audio_model.h"
#include "pc/host/drive_pair.h"
#include "pc/host/ide.h"
#include "pc/host/ide_model.h"
#include "pc/host/internal.h"
#include "pc/host/settings.h"

namespace pc_host {

namespace {

constexpr const char* POSITION_NAMES[] = {
    "primary-master", "primary-slave", "secondary-master", "secondary-slave", "third-master",
    "third-slave",    "none",
};
constexpr int POSITION_COUNT = 7;

constexpr uint8_t LINE_14 = 14;
constexpr uint8_t LINE_15 = 15;

struct ide_settings {
    cdrom_position position = DEFAULT_CDROM_POSITION;
    bool medium = true;
    uint8_t irq_line = LINE_15;
    uint32_t first_phase_delay_ms = 0;
    uint32_t next_phase_delay_ms = 0;
    ide_faults faults;
    std::vector<uint8_t> image;  // empty: the pattern medium
};

ide_settings settings;
// The other drive's settings while this one is current (drive_pair.cpp);
// the fault switches stay with the machine.
ide_settings parked;

bool parse_yes_no(const std::string& text, bool* value) {
    if (text == "yes") {
        *value = true;
        return true;
    }
    if (text == "no") {
        *value = false;
        return true;
    }
    return false;
}

bool parse_irq_line(const std::string& text, uint8_t* line) {
    if (text == "14" || text == "15") {
        *line = text == "14" ? LINE_14 : LINE_15;
        return true;
    }
    if (text == "none") {
        *line = IRQ_LINE_NONE;
        return true;
    }
    return false;
}

}  // namespace

uint8_t default_irq_line(cdrom_position position) {
    switch (position) {
        case cdrom_position::primary_master:
        case cdrom_position::primary_slave:
            return LINE_14;
        case cdrom_position::secondary_master:
        case cdrom_position::secondary_slave:
            return LINE_15;
        default:
            return IRQ_LINE_NONE;
    }
}

void set_cdrom_position(cdrom_position position) {
    // The old line goes low before the drive moves away from it.
    detail::set_irq_level(settings.irq_line, false);
    settings.position = position;
    settings.irq_line = default_irq_line(position);
    detail::reset_channels();
    detail::drive_power_on();
}

cdrom_position current_cdrom_position() {
    return settings.position;
}

bool parse_cdrom_position(const std::string& text, cdrom_position* position) {
    for (int i = 0; i < POSITION_COUNT; ++i) {
        if (text == POSITION_NAMES[i]) {
            *position = static_cast<cdrom_position>(i);
            return true;
        }
    }
    return false;
}

std::string cdrom_position_name(cdrom_position position) {
    return POSITION_NAMES[static_cast<int>(position)];
}

void set_cdrom_medium(bool loaded) {
    const bool put_in = loaded && !settings.medium;
    settings.medium = loaded;
    if (put_in) {
        detail::drive_medium_changed();
    }
}

void change_cdrom_medium() {
    detail::drive_medium_changed();
}

bool cdrom_tray_open() {
    return detail::drive_tray_open();
}

bool cdrom_removal_prevented() {
    return detail::drive_removal_prevented();
}

bool set_cdrom_image(const std::string& host_file, std::string* error) {
    std::ifstream file(host_file, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (file) {
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    if (!file.good() && !file.eof()) {
        bytes.clear();
    }
    if (bytes.empty()) {
        *error = detail::bad_setting_message("PC_CDROM_IMAGE", host_file,
                                             "an image file that can be read and is not empty");
        return false;
    }
    bytes.resize((bytes.size() + CDROM_SECTOR_SIZE - 1) / CDROM_SECTOR_SIZE * CDROM_SECTOR_SIZE, 0);
    settings.image = std::move(bytes);
    detail::drive_medium_changed();
    return true;
}

void clear_cdrom_image() {
    settings.image.clear();
}

uint32_t cdrom_sector_count() {
    if (settings.image.empty()) {
        return CDROM_SECTORS;
    }
    return static_cast<uint32_t>(settings.image.size() / CDROM_SECTOR_SIZE);
}

void read_cdrom_sector(uint32_t lba, uint8_t* out) {
    for (uint32_t i = 0; i < CDROM_SECTOR_SIZE; ++i) {
        out[i] = settings.image.empty()
                     ? cdrom_sector_byte(lba, i)
                     : settings.image[static_cast<size_t>(lba) * CDROM_SECTOR_SIZE + i];
    }
}

bool cdrom_medium_loaded() {
    return settings.medium;
}

void set_cdrom_irq_line(uint8_t line) {
    detail::set_irq_level(settings.irq_line, false);
    settings.irq_line = line == LINE_14 || line == LINE_15 ? line : IRQ_LINE_NONE;
    detail::drive_interrupt_changed();
}

uint8_t cdrom_irq_line() {
    return settings.irq_line;
}

void set_cdrom_phase_delays(uint32_t first_ms, uint32_t next_ms) {
    settings.first_phase_delay_ms = first_ms;
    settings.next_phase_delay_ms = next_ms;
}

uint32_t cdrom_first_phase_delay_ms() {
    return settings.first_phase_delay_ms;
}

uint32_t cdrom_next_phase_delay_ms() {
    return settings.next_phase_delay_ms;
}

void set_cdrom_identity(const std::string& vendor, const std::string& product,
                        const std::string& revision) {
    detail::set_drive_identity(vendor, product, revision);
}

uint8_t cdrom_sector_byte(uint32_t lba, uint32_t offset) {
    // Different in every sector and along it, so a block in the wrong place
    // shows.
    return static_cast<uint8_t>((lba * 31 + offset * 7 + (offset >> 8)) & 0xFF);
}

const std::vector<uint8_t>& cdrom_data_out() {
    return detail::drive_data_out();
}

void force_cdrom_registers(const cdrom_registers& r) {
    detail::force_drive_registers(r.status, r.alternate_status, r.error, r.sector_count,
                                  r.sector_number, r.cylinder_low, r.cylinder_high, r.drive_head);
}

void set_ide_faults(const ide_faults& faults) {
    settings.faults = faults;
}

const ide_faults& current_ide_faults() {
    return settings.faults;
}

namespace detail {

void swap_drive_settings() {
    std::swap(settings, parked);
    std::swap(settings.faults, parked.faults);
}

cdrom_position parked_cdrom_position() {
    return parked.position;
}

void reset_ide() {
    reset_interrupts();
    stop_port_recording();
    reset_drive_pair();
    settings = ide_settings{};
    reset_drive_timing();
    set_hard_disk(false);
    parked = ide_settings{};
    reset_audio_disc();
    set_drive_identity(DEFAULT_CDROM_VENDOR, DEFAULT_CDROM_PRODUCT, DEFAULT_CDROM_REVISION);
    select_cdrom(1);
    set_cdrom_position(cdrom_position::none);  // the second drive powered on, nowhere
    select_cdrom(0);
    set_cdrom_position(DEFAULT_CDROM_POSITION);
}

namespace {

// One drive's settings: PC_CDROM... for the first, PC_CDROM2... for the
// second.
bool configure_drive(const std::string& prefix, cdrom_position position, std::string* error) {
    const std::string position_name = prefix;
    const std::string position_text = setting_value(position_name.c_str());
    if (!position_text.empty() && !parse_cdrom_position(position_text, &position)) {
        *error = bad_setting_message(position_name.c_str(), position_text,
                                     "primary-master, primary-slave, secondary-master, "
                                     "secondary-slave, third-master, third-slave or none");
        return false;
    }
    bool medium = settings.medium;
    const std::string medium_name = prefix + "_MEDIUM";
    const std::string medium_text = setting_value(medium_name.c_str());
    if (!medium_text.empty() && !parse_yes_no(medium_text, &medium)) {
        *error = bad_setting_message(medium_name.c_str(), medium_text, "yes or no");
        return false;
    }
    uint8_t line = default_irq_line(position);
    const std::string line_name = prefix + "_IRQ";
    const std::string line_text = setting_value(line_name.c_str());
    if (!line_text.empty() && !parse_irq_line(line_text, &line)) {
        *error = bad_setting_message(line_name.c_str(), line_text, "14, 15 or none");
        return false;
    }
    const std::string image_name = prefix + "_IMAGE";
    const std::string image_text = setting_value(image_name.c_str());
    if (!image_text.empty() && !set_cdrom_image(image_text, error)) {
        *error = bad_setting_message(image_name.c_str(), image_text,
                                     "an image file that can be read and is not empty");
        return false;
    }
    if (!configure_audio_disc_from_environment(prefix, error)) {
        return false;
    }
    if (!configure_drive_timing_from_environment(error)) {
        return false;
    }
    set_cdrom_position(position);
    set_cdrom_medium(medium);
    set_cdrom_irq_line(line);
    return true;
}

}  // namespace

bool configure_ide_from_environment(std::string* error) {
    if (!configure_drive("PC_CDROM", settings.position, error)) {
        return false;
    }
    const cdrom_position first = settings.position;
    select_cdrom(1);
    const bool second = configure_drive("PC_CDROM2", cdrom_position::none, error);
    const bool apart = settings.position == cdrom_position::none || settings.position != first;
    select_cdrom(0);
    if (second && !apart) {
        *error = bad_setting_message("PC_CDROM2", cdrom_position_name(first),
                                     "a position other than PC_CDROM's");
        return false;
    }
    // The hard disk beside the first drive, read once.
    return second && configure_hard_disk_from_environment(error);
}

}  // namespace detail

}  // namespace pc_host
