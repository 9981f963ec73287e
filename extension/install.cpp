// Installing the extension: checks, the drive letter, the handler, the
// resident end.
#include "extension/install.h"

#include "console/output.h"
#include "console/usage.h"
#include "extension/cd_drive.h"
#include "extension/cdrom_services.h"
#include "extension/device_request.h"
#include "extension/dos_structures.h"
#include "extension/far_fields.h"
#include "extension/options.h"
#include "pc/pc.h"
#include "pc/resident.h"

namespace cdx_setup {

namespace {

namespace dos = cdx::dos;

constexpr uint16_t FIRST_DOS_WITH_OUR_TABLES = 0x0400;  // the SDA and CDS layouts we use
constexpr uint8_t DEVICE_CHAIN_LIMIT = 100;             // a chain that loops ends here
constexpr char DRIVE_ROOT[] = "?:\\";
constexpr uint16_t OPTIONS_SIZE = 128;

const char BANNER[] = "CorelCDX CD-ROM extension for the Torv ZK CD-ROM drive\n";
const char DRIVE_LINE[] = "Drive %c: = Driver %s unit 0\n";
const char SIZE_LINE[] = "Resident size: %u bytes (code and data %u, %u buffers of 2048 bytes)\n";
const char USAGE[] =
    "CORELCDX: the CD-ROM extension of the Torv ZK CD-ROM drive (DOS 4 or later)\n"
    "Usage: CORELCDX /D:name [/L:x] [/M:n] [/V] [/Q]\n"
    "  /D:name  the CD-ROM driver's device name, e.g. /D:TORV_ZK0 (required)\n"
    "  /L:x     the drive letter (else the first free one within LASTDRIVE)\n"
    "  /M:n     sector buffers of 2048 bytes, 1 to 24 (default 8)\n"
    "  /V       print the resident size;  /Q  print only errors\n"
    "Exit code (ERRORLEVEL) 0: installed and resident; 1: not installed.\n";
const char UNKNOWN_OPTION[] = "CORELCDX: unknown option %s\n";
const char MALFORMED_OPTION[] = "CORELCDX: malformed option %s\n";
const char NO_DEVICE_NAMED[] = "CORELCDX: no device driver named (/D:name)\n";
const char NO_REDIRECTOR[] =
    "CORELCDX: this DOS has no redirector interface (DOS 4 or later needed)\n";
const char ALREADY_ACTIVE[] = "CORELCDX: a CD-ROM extension is already installed\n";
const char DRIVER_NOT_FOUND[] = "CORELCDX: device driver %s not found\n";
const char NOT_A_CDROM_DRIVER[] = "CORELCDX: device %s is not a CD-ROM driver\n";
const char LETTER_PAST_LASTDRIVE[] = "CORELCDX: drive %c: lies past LASTDRIVE=%c\n";
const char LETTER_NOT_FREE[] = "CORELCDX: drive %c: is not free within LASTDRIVE\n";
const char NO_FREE_LETTER[] = "CORELCDX: no free drive letter within LASTDRIVE\n";

bool same_device_name(pc::far_address header, const char* name) {
    char found[dos::device::NAME_SIZE];
    pc::far_copy_in(pc::far_advance(header, dos::device::NAME), found, dos::device::NAME_SIZE);
    uint8_t at = 0;
    for (; at < dos::device::NAME_SIZE && name[at] != 0; ++at) {
        if (found[at] != name[at]) {
            return false;
        }
    }
    for (; at < dos::device::NAME_SIZE; ++at) {
        if (found[at] != ' ') {
            return false;
        }
    }
    return true;
}

pc::far_address cds_entry(pc::far_address list_of_lists, int index) {
    pc::far_address array = cdx::far_read32(pc::far_advance(list_of_lists, dos::lol::CDS_ARRAY));
    return pc::far_advance(array, uint32_t(index) * dos::cds::ENTRY_SIZE);
}

// The number of CDS entries, one for each letter up to LASTDRIVE.
uint8_t drive_count(pc::far_address list_of_lists) {
    return cdx::far_read8(pc::far_advance(list_of_lists, dos::lol::LAST_DRIVE));
}

// The index is checked first: the CDS array ends at LASTDRIVE.
bool drive_is_free(pc::far_address list_of_lists, int index) {
    if (index >= drive_count(list_of_lists)) {
        return false;
    }
    uint16_t flags =
        cdx::far_read16(pc::far_advance(cds_entry(list_of_lists, index), dos::cds::FLAGS));
    return (flags & dos::cds::FLAGS_IN_USE) == 0;
}

// A CD-ROM driver's header says so: a character device with IOCTL and
// open/close, as ours has (CON or NUL would match a name only).
bool is_cdrom_driver(pc::far_address header) {
    uint16_t attributes = cdx::far_read16(pc::far_advance(header, dos::device::ATTRIBUTES));
    return (attributes & driver::DEVICE_ATTRIBUTES) == driver::DEVICE_ATTRIBUTES;
}

// The line for an asked-for letter that cannot be had.
void report_letter_refused(pc::far_address list_of_lists, char letter) {
    uint8_t count = drive_count(list_of_lists);
    if (letter - 'A' >= count) {
        console::print_format(LETTER_PAST_LASTDRIVE, letter, char('A' + count - 1));
    } else {
        console::print_format(LETTER_NOT_FREE, letter);
    }
}

// Marks the letter's CDS as a redirected drive whose current folder is the
// disc's root.
void claim_drive(pc::far_address cds, int index) {
    char path[dos::cds::PATH_SIZE] = {};
    for (uint8_t at = 0; DRIVE_ROOT[at] != 0; ++at) {
        path[at] = DRIVE_ROOT[at];
    }
    path[0] = char('A' + index);
    pc::far_copy_out(pc::far_advance(cds, dos::cds::PATH), path, dos::cds::PATH_SIZE);
    cdx::far_write32(pc::far_advance(cds, dos::cds::DPB), 0);
    cdx::far_write32(pc::far_advance(cds, dos::cds::REDIRECTOR_DATA), 0);
    cdx::far_write16(pc::far_advance(cds, dos::cds::USER_VALUE), 0);
    cdx::far_write16(pc::far_advance(cds, dos::cds::ROOT_LENGTH), dos::cds::ROOT_PATH_LENGTH);
    cdx::far_write16(pc::far_advance(cds, dos::cds::FLAGS), dos::cds::FLAGS_IN_USE);
}

// Sets the served drive up and hooks the handler; what stays resident.
uint32_t install(const options& chosen, pc::far_address sda, pc::far_address driver,
                 pc::far_address list_of_lists, int index) {
    cdx::cd_drive& cd = cdx::served_drive;
    cd.drive = uint8_t(index);
    cd.sda = sda;
    cd.driver = driver;
    cd.requests = &cdx::resident_requests;
    cd.mounted = false;
    uint8_t* buffers = pc::resident_part_end();
    cdx::cache_init(cd.cache, &cdx::driver_device, buffers, pc::far_address_of(buffers),
                    chosen.buffers);
    claim_drive(cds_entry(list_of_lists, index), index);
    cdx::far_write8(pc::far_advance(driver, dos::device::DRIVE_LETTER), uint8_t(index + 1));
    pc::hook_multiplex(cdx::serve_multiplex);
    return pc::resident_part_bytes() + uint32_t(chosen.buffers) * cdx::SECTOR_SIZE;
}

// The message of a failed option; false when the options are good.
bool report_option_error(const option_result& result) {
    switch (result.error) {
        case option_error::none:
            return false;
        case option_error::unknown:
            console::print_format(UNKNOWN_OPTION, result.option);
            break;
        case option_error::malformed:
            console::print_format(MALFORMED_OPTION, result.option);
            break;
        case option_error::no_device:
            console::print(NO_DEVICE_NAMED);
            break;
    }
    return true;
}

}  // namespace

pc::far_address find_device_driver(pc::far_address list_of_lists, const char* name) {
    pc::far_address header = pc::far_advance(list_of_lists, dos::lol::NUL_DEVICE);
    for (uint8_t step = 0; step < DEVICE_CHAIN_LIMIT; ++step) {
        uint16_t attributes = cdx::far_read16(pc::far_advance(header, dos::device::ATTRIBUTES));
        if ((attributes & dos::device::ATTRIBUTE_CHARACTER) != 0 &&
            same_device_name(header, name)) {
            return header;
        }
        pc::far_address next = cdx::far_read32(pc::far_advance(header, dos::device::NEXT));
        if (pc::far_offset(next) == dos::device::END_OF_CHAIN) {
            break;
        }
        header = next;
    }
    return 0;
}

int choose_drive(pc::far_address list_of_lists, char asked_for) {
    if (asked_for != NO_LETTER) {
        int index = asked_for - 'A';
        return drive_is_free(list_of_lists, index) ? index : -1;
    }
    // The letters of DOS's own block devices come first, as with MSCDEX.
    uint8_t last = drive_count(list_of_lists);
    uint8_t first = cdx::far_read8(pc::far_advance(list_of_lists, dos::lol::BLOCK_DEVICES));
    for (int index = first; index < last; ++index) {
        if (drive_is_free(list_of_lists, index)) {
            return index;
        }
    }
    return -1;
}

int main(int, char**) {
    char text[OPTIONS_SIZE];
    pc::program_options(text, sizeof text);
    if (console::asks_for_usage(text)) {
        console::print(USAGE);
        return EXIT_USAGE;
    }
    options chosen;
    if (report_option_error(parse_options(text, &chosen))) {
        return EXIT_FAILED;
    }
    pc::far_address list_of_lists = pc::dos_list_of_lists();
    pc::far_address sda = pc::dos_swappable_data_area();
    if (pc::dos_version() < FIRST_DOS_WITH_OUR_TABLES || list_of_lists == 0 || sda == 0) {
        console::print(NO_REDIRECTOR);
        return EXIT_FAILED;
    }
    if (pc::cdrom_extension_drive_count() != 0) {
        console::print(ALREADY_ACTIVE);
        return EXIT_FAILED;
    }
    pc::far_address driver = find_device_driver(list_of_lists, chosen.device);
    if (driver == 0) {
        console::print_format(DRIVER_NOT_FOUND, chosen.device);
        return EXIT_FAILED;
    }
    if (!is_cdrom_driver(driver)) {
        console::print_format(NOT_A_CDROM_DRIVER, chosen.device);
        return EXIT_FAILED;
    }
    int index = choose_drive(list_of_lists, chosen.letter);
    if (index < 0) {
        if (chosen.letter != NO_LETTER) {
            report_letter_refused(list_of_lists, chosen.letter);
        } else {
            console::print(NO_FREE_LETTER);
        }
        return EXIT_FAILED;
    }
    uint32_t resident = install(chosen, sda, driver, list_of_lists, index);
    if (!chosen.quiet) {
        console::print(BANNER);
        console::print_format(DRIVE_LINE, char('A' + index), chosen.device);
    }
    if (chosen.verbose) {
        console::print_format(SIZE_LINE, resident, uint32_t(pc::resident_part_bytes()),
                              uint32_t(chosen.buffers));
    }
    pc::end_resident(resident, EXIT_INSTALLED);
}

}  // namespace cdx_setup
