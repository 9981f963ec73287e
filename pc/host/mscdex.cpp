// The CD-ROM extension's installation check (interrupt 2Fh, function 1500h).
#include "pc/host/mscdex.h"

#include "pc/host/machine.h"
#include "pc/host/resident_machine.h"
#include "pc/host/settings.h"
#include "pc/pc.h"

namespace pc_host::detail {

namespace {

uint16_t cdrom_letters = 0;
uint16_t first_letter = pc_host::DEFAULT_MSCDEX_FIRST_DRIVE;
pc_host::cdrom_request_handler request_handler = nullptr;

// Where a program's transfer area lies in the virtual PC's memory: a
// segment of its own, away from what the tests place.
constexpr pc::far_address TRANSFER_AREA = pc::make_far_address(0x9F00, 0x0000);
// The caller's stack a resident handler is shown, and 1510h's AX.
constexpr pc::far_address CALLER_STACK = pc::make_far_address(0x9F00, 0x0400);
constexpr uint16_t CDROM_DEVICE_REQUEST = 0x1510;

}  // namespace

void reset_mscdex() {
    cdrom_letters = 0;
    first_letter = pc_host::DEFAULT_MSCDEX_FIRST_DRIVE;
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

void set_mscdex_first_drive(uint16_t drive) {
    detail::first_letter = drive;
}

void set_cdrom_request_handler(cdrom_request_handler handler) {
    detail::request_handler = handler;
}

}  // namespace pc_host

namespace pc {

uint16_t cdrom_extension_drive_count() {
    return pc_host::detail::cdrom_letters;
}

uint16_t cdrom_extension_first_drive() {
    return pc_host::detail::first_letter;
}

bool cdrom_device_request(uint16_t drive, far_address request) {
    using namespace pc_host::detail;
    if (pc_host::multiplex_hooked()) {
        // A resident extension of the machine (CORELCDX in a test) answers.
        interrupt_frame frame{};
        frame.stack = CALLER_STACK;
        frame.ax = CDROM_DEVICE_REQUEST;
        frame.bx = far_offset(request);
        frame.es = far_segment(request);
        frame.cx = drive;
        return pc_host::call_multiplex(frame) && !(frame.flags & FLAG_CARRY);
    }
    if (drive < first_letter || drive >= first_letter + cdrom_letters || !request_handler) {
        return false;
    }
    // The extension's letters go to the driver's units in order.
    constexpr uint32_t SUBUNIT = 1;
    pc_host::conventional_memory()[linear_address(request) + SUBUNIT] =
        static_cast<uint8_t>(drive - first_letter);
    request_handler(request);
    return true;
}

far_address program_transfer_area() {
    return pc_host::detail::TRANSFER_AREA;
}

}  // namespace pc
