// INIT: the command line, the search for the drive, the device name and
// the one line the driver prints. DOS allows only a few of its services
// while it initialises device drivers; the driver's standard output is the
// console character function (pc/dos/driver/console.cpp).
#include "atapi/atapi.h"
#include "console/output.h"
#include "driver/commands.h"
#include "driver/drive.h"
#include "driver/options.h"
#include "driver/units.h"

namespace driver::init {

namespace {

constexpr char PROGRAM[] = "ZKCD_DRV: ";
constexpr char NOT_LOADED[] = ", driver not loaded\n";
constexpr char TEXT_BAD_OPTION[] = "invalid option \"";
constexpr char TEXT_OPTIONS[] = "\" (options: /D:name /Q /I:0-6)";
// Printed after a malformed command line.
constexpr char TEXT_USAGE[] =
    "ZKCD_DRV: usage DEVICE=ZKCD_DRV.SYS /D:name [/Q] [/I:0-6] (/I: as ZKPROBE says)\n";
constexpr char TEXT_NO_NAME[] = "no device name given (/D:name)";
constexpr char TEXT_RESERVED_BEFORE[] = "/D:";
constexpr char TEXT_RESERVED_AFTER[] = " is a name of DOS's own devices";
constexpr char TEXT_NO_DRIVE[] = "no ATAPI CD-ROM drive found";
constexpr char TEXT_NO_DRIVE_AT[] = "no ATAPI CD-ROM drive at /I:";
constexpr char TEXT_LOADED[] = "Torv ZK CD-ROM driver, device ";
constexpr char TEXT_ON[] = " on ";
constexpr char TEXT_UNIT[] = ", unit ";
constexpr char LINE_END[] = "\n";

constexpr const char* POSITION_NAMES[] = {
    "primary master",  "primary slave", "secondary master",
    "secondary slave", "third master",  "third slave",
};

// The command line as INIT reads it: up to its end, NUL-terminated.
char command_line[COMMAND_LINE_SIZE + 1];

void read_command_line(pc::far_address text) {
    pc::far_copy_in(text, command_line, COMMAND_LINE_SIZE);
    command_line[COMMAND_LINE_SIZE] = '\0';
}

// True when the position holds an ATAPI CD-ROM drive. IDENTIFY PACKET DEVICE
// comes first: an ATA disk aborts it at once, and gets no packet.
bool holds_drive(uint8_t selector) {
    const atapi::position_probe probe =
        atapi::probe_position(selector, atapi::probe_start::identify);
    if (atapi::holds_cdrom(probe)) {
        return true;
    }
    // The BIOS and DOS drive the hard disks on these channels after us, and
    // expect the master selected, as they left it.
    atapi::select_master();
    return false;
}

// Makes a unit of every CD-ROM drive at the positions the options name
// (all six in zkprobe's order when they name none), in that order.
void find_drives(const driver_options& options) {
    clear_units();
    const uint8_t count =
        options.position_count == 0 ? atapi::SELECTOR_COUNT : options.position_count;
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t selector =
            options.position_count == 0 ? i : static_cast<uint8_t>(options.positions[i] - 1);
        if (holds_drive(selector)) {
            add_unit(selector);
        }
    }
}

// Stays out of memory: the first free byte is the header's own, and DOS
// drops the driver.
uint16_t refuse(dosabi::init_request& init) {
    init.units = 0;
    init.end_address = image().header_address;
    init.command_line = 0;
    init.message_flag = 0;
    set_drive_bound(false);
    return dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE);
}

// The refusal's line, and the line after it when there is one.
uint16_t refuse_with(dosabi::init_request& init, const char* reason, const char* next_line = "") {
    console::print(PROGRAM);
    console::print(reason);
    console::print(NOT_LOADED);
    console::print(next_line);
    return refuse(init);
}

// The device name without its padding blanks.
size_t name_length(const driver_options& options) {
    size_t length = dosabi::DEVICE_NAME_SIZE;
    while (length > 0 && options.name[length - 1] == ' ') {
        --length;
    }
    return length;
}

uint16_t refuse_reserved_name(dosabi::init_request& init, const driver_options& options) {
    console::print(PROGRAM);
    console::print(TEXT_RESERVED_BEFORE);
    console::print_bytes(options.name, name_length(options));
    console::print(TEXT_RESERVED_AFTER);
    console::print(NOT_LOADED);
    return refuse(init);
}

void name_device(const driver_options& options) {
    for (size_t i = 0; i < dosabi::DEVICE_NAME_SIZE; ++i) {
        image().header->name[i] = options.name[i];
    }
    image().header->units = unit_count();
}

void print_loaded(const driver_options& options, uint8_t unit) {
    console::print(PROGRAM);
    console::print(TEXT_LOADED);
    console::print_bytes(options.name, name_length(options));
    console::print(TEXT_ON);
    console::print(POSITION_NAMES[unit_at(unit).selector]);
    console::print(TEXT_UNIT);
    const char number[] = {static_cast<char>('0' + unit), '\0'};
    console::print(number);
    console::print(LINE_END);
}

}  // namespace

uint16_t handle_init(request_copy& request) {
    dosabi::init_request& init = request.init;
    read_command_line(init.command_line);
    driver_options options;
    const char* bad = nullptr;
    size_t bad_length = 0;
    const option_result parsed = parse_options(command_line, options, &bad, &bad_length);
    if (parsed == option_result::malformed) {
        console::print(PROGRAM);
        console::print(TEXT_BAD_OPTION);
        console::print_bytes(bad, bad_length);
        console::print(TEXT_OPTIONS);
        console::print(NOT_LOADED);
        console::print(TEXT_USAGE);
        return refuse(init);
    }
    if (parsed == option_result::no_name) {
        return refuse_with(init, TEXT_NO_NAME, TEXT_USAGE);
    }
    if (parsed == option_result::reserved_name) {
        return refuse_reserved_name(init, options);
    }
    find_drives(options);
    if (unit_count() == 0) {
        if (options.position_count == 0) {
            return refuse_with(init, TEXT_NO_DRIVE);
        }
        console::print(PROGRAM);
        console::print(TEXT_NO_DRIVE_AT);
        for (uint8_t i = 0; i < options.position_count; ++i) {
            const char position[] = {static_cast<char>('0' + options.positions[i]), '\0'};
            console::print(position);
        }
        console::print(NOT_LOADED);
        return refuse(init);
    }
    name_device(options);
    for (uint8_t unit = 0; unit < unit_count(); ++unit) {
        if (!options.quiet) {
            print_loaded(options, unit);
        }
        select_unit(unit);
        mark_media_changed();  // the extension reads the disc afresh
        set_head_location(0);
    }
    select_unit(0);
    set_drive_bound(true);
    init.units = 0;
    init.end_address = image().resident_end;
    init.command_line = 0;
    init.message_flag = 0;
    return dosabi::STATUS_DONE;
}

}  // namespace driver::init
