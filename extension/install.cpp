// Installing the extension: checks, the drive letter, the handler, the
// resident end.
#include "extension/install.h"

#include "console/output.h"
#include "console/usage.h"
#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "extension/cd_drive.h"
#include "extension/cdrom_services.h"
#include "extension/driver_device.h"
#include "extension/options.h"
#include "pc/pc.h"
#include "pc/resident.h"

namespace cdx_setup {

namespace {

using dosabi::device_header;
using dosabi::cds::current_directory;
using lol_layout = dosabi::lol::list_of_lists;

constexpr uint16_t FIRST_DOS_WITH_OUR_TABLES = 0x0400;  // the SDA and CDS layouts we use
constexpr uint8_t DEVICE_CHAIN_LIMIT = 100;             // a chain that loops ends here
constexpr char DRIVE_ROOT[] = "?:\\";
constexpr uint16_t OPTIONS_SIZE = 128;

const char BANNER[] = "CorelCDX CD-ROM extension for the Torv ZK CD-ROM drive\n";
const char DRIVE_LINE[] = "Drive %c: = Driver %s unit %u\n";
const char SIZE_LINE[] = "Resident size: %u bytes (code and data %u, %u buffers of 2048 bytes)\n";
const char USAGE[] =
    "CORELCDX: the CD-ROM extension of the Torv ZK CD-ROM drive (DOS 4 or later)\n"
    "Usage: CORELCDX /D:name [/D:name...] [/L:x] [/M:n] [/V] [/Q]   or   CORELCDX /U\n"
    "  /D:name  a CD-ROM driver's device name, e.g. /D:TORV_ZK0 (one to eight)\n"
    "  /L:x     the first drive letter (else the first free one within LASTDRIVE)\n"
    "  /M:n     the first drive's sector buffers of 2048 bytes, 1 to 24 (default 8)\n"
    "  /V       print the resident size;  /Q  print only errors\n"
    "  /U       unload the resident copy and give its drive letters back\n"
    "Exit code (ERRORLEVEL) 0: installed (or unloaded); 1: nothing done.\n";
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
const char FEWER_BUFFERS[] = "CORELCDX: too little memory for /M:%u, /M:%u used\n";
const char NO_MEMORY[] = "CORELCDX: not enough memory (%u bytes needed)\n";
const char NO_LETTER_FOR_UNIT[] = "CORELCDX: no free drive letter for driver %s unit %u\n";
const char TOO_MANY_DRIVES[] =
    "CORELCDX: no more than %u drives; driver %s unit %u is not served\n";

bool same_device_name(pc::far_address header, const char* name) {
    char found[dosabi::DEVICE_NAME_SIZE];
    pc::far_copy_in(pc::far_advance(header, offsetof(device_header, name)), found,
                    dosabi::DEVICE_NAME_SIZE);
    uint8_t at = 0;
    for (; at < dosabi::DEVICE_NAME_SIZE && name[at] != 0; ++at) {
        if (found[at] != name[at]) {
            return false;
        }
    }
    for (; at < dosabi::DEVICE_NAME_SIZE; ++at) {
        if (found[at] != ' ') {
            return false;
        }
    }
    return true;
}

// The number of CDS entries, one for each letter up to LASTDRIVE.
uint8_t drive_count(pc::far_address list_of_lists) {
    return dosabi::far_read8(pc::far_advance(list_of_lists, offsetof(lol_layout, last_drive)));
}

// The index is checked first: the CDS array ends at LASTDRIVE.
bool drive_is_free(pc::far_address list_of_lists, int index) {
    if (index >= drive_count(list_of_lists)) {
        return false;
    }
    const uint16_t flags = dosabi::far_read16(
        pc::far_advance(cds_entry(list_of_lists, index), offsetof(current_directory, flags)));
    return (flags & dosabi::cds::FLAGS_IN_USE) == 0;
}

// A CD-ROM driver's header says so: a character device with IOCTL and
// open/close, as ours has (CON or NUL would match a name only).
bool is_cdrom_driver(pc::far_address header) {
    uint16_t attributes =
        dosabi::far_read16(pc::far_advance(header, offsetof(device_header, attributes)));
    return (attributes & dosabi::DEVICE_ATTRIBUTES) == dosabi::DEVICE_ATTRIBUTES;
}

// The line for an asked-for letter that cannot be had.
void report_letter_refused(pc::far_address list_of_lists, char letter) {
    const uint8_t count = drive_count(list_of_lists);
    if (letter - 'A' >= count) {
        console::print_format(LETTER_PAST_LASTDRIVE, letter, static_cast<char>('A' + count - 1));
    } else {
        console::print_format(LETTER_NOT_FREE, letter);
    }
}

// Marks the letter's CDS as a redirected drive whose current folder is the
// disc's root; the fields DOS keeps (the device type, the IFS fields) are
// written back as they were.
void claim_drive(pc::far_address cds, int index) {
    current_directory entry;
    pc::far_copy_in(cds, &entry, sizeof entry);
    for (char& c : entry.path) {
        c = 0;
    }
    for (uint8_t at = 0; DRIVE_ROOT[at] != 0; ++at) {
        entry.path[at] = DRIVE_ROOT[at];
    }
    entry.path[0] = static_cast<char>('A' + index);
    entry.flags = dosabi::cds::FLAGS_IN_USE;
    entry.dpb = 0;
    entry.redirector_data = 0;
    entry.user_value = 0;
    entry.root_length = dosabi::cds::ROOT_PATH_LENGTH;
    pc::far_copy_out(cds, &entry, sizeof entry);
}

// A driver found in the device chain, with its units.
struct found_driver {
    pc::far_address header;
    const char* name;
    uint8_t units;
};

// The drivers the options name that are there and are CD-ROM drivers; a
// name that is not is one line, and the others are still served.
uint8_t find_drivers(const options& chosen, pc::far_address list_of_lists, found_driver* found) {
    uint8_t count = 0;
    for (uint8_t at = 0; at < chosen.devices; ++at) {
        const char* name = chosen.device[at];
        const pc::far_address header = find_device_driver(list_of_lists, name);
        if (header == 0) {
            console::print_format(DRIVER_NOT_FOUND, name);
        } else if (!is_cdrom_driver(header)) {
            console::print_format(NOT_A_CDROM_DRIVER, name);
        } else {
            uint8_t units =
                dosabi::far_read8(pc::far_advance(header, offsetof(device_header, units)));
            found[count++] = {header, name, static_cast<uint8_t>(units == 0 ? 1 : units)};
        }
    }
    return count;
}

// The next free letter after `index` within LASTDRIVE, -1 when none.
int next_free_drive(pc::far_address list_of_lists, int index) {
    for (++index; index < drive_count(list_of_lists); ++index) {
        if (drive_is_free(list_of_lists, index)) {
            return index;
        }
    }
    return -1;
}

// The served drives and their caches lie behind the resident code: the
// drive table, the buffers' slots, the requests sent to the drivers, then
// (paragraph-aligned) the buffers.
// The first drive gets the buffers asked for, every other one a buffer of
// its own; all of them share the program's 64 KB segment.
struct resident_layout {
    cdx::cd_drive* drives;
    cdx::cache_slot* slots;
    cdx::device_requests* requests;  // shared by the drives
    uint8_t* buffers;
    uint8_t first_buffers;
    uint8_t buffer_count;
    uint32_t bytes;  // from the PSP to the end of the buffers
};

constexpr uint16_t PARAGRAPH = 16;

resident_layout lay_out(uint8_t drives, uint8_t asked_buffers) {
    resident_layout layout;
    const uint8_t others = static_cast<uint8_t>(drives - 1);
    layout.first_buffers = asked_buffers + others <= cdx::CACHE_BUFFERS_MAX
                               ? asked_buffers
                               : static_cast<uint8_t>(cdx::CACHE_BUFFERS_MAX - others);
    layout.buffer_count = static_cast<uint8_t>(layout.first_buffers + others);
    uint8_t* end = pc::resident_part_end();
    layout.drives = reinterpret_cast<cdx::cd_drive*>(end);
    layout.slots = reinterpret_cast<cdx::cache_slot*>(layout.drives + drives);
    layout.requests = reinterpret_cast<cdx::device_requests*>(layout.slots + layout.buffer_count);
    uint16_t tables = static_cast<uint16_t>(reinterpret_cast<uint8_t*>(layout.requests + 1) - end);
    tables = static_cast<uint16_t>((tables + PARAGRAPH - 1) & ~(PARAGRAPH - 1));
    layout.buffers = end + tables;
    layout.bytes = static_cast<uint32_t>(pc::resident_part_bytes()) + tables +
                   static_cast<uint32_t>(layout.buffer_count) * cdx::SECTOR_SIZE;
    return layout;
}

// Sets one served drive up and gives DOS its letter.
void set_up_drive(cdx::cd_drive& cd, const found_driver& driver, uint8_t unit,
                  const cdx::cache_memory& memory, pc::far_address list_of_lists, int index) {
    cd = cdx::cd_drive{};
    cd.drive = static_cast<uint8_t>(index);
    cd.subunit = unit;
    cd.driver_header = driver.header;
    cdx::cache_init(cd.cache, &cdx::driver_device, &cd, memory);
    claim_drive(cds_entry(list_of_lists, index), index);
    if (unit == 0) {
        dosabi::far_write8(pc::far_advance(driver.header, offsetof(device_header, drive_letter)),
                           static_cast<uint8_t>(index + 1));
    }
}

// A drive letter for every unit of every driver found, consecutive free
// letters from the first; a unit past the last free letter is one line.
// Answers the drives set up.
uint8_t set_up_drives(const resident_layout& layout, const found_driver* found,
                      uint8_t driver_count, pc::far_address list_of_lists, int index) {
    uint8_t served = 0;
    uint8_t* buffers = layout.buffers;
    cdx::cache_slot* slots = layout.slots;
    for (uint8_t d = 0; d < driver_count; ++d) {
        for (uint8_t unit = 0; unit < found[d].units; ++unit) {
            if (served == cdx::MAX_DRIVES) {
                console::print_format(TOO_MANY_DRIVES, static_cast<uint32_t>(cdx::MAX_DRIVES),
                                      found[d].name, static_cast<uint32_t>(unit));
                continue;
            }
            if (index < 0) {
                console::print_format(NO_LETTER_FOR_UNIT, found[d].name,
                                      static_cast<uint32_t>(unit));
                continue;
            }
            const uint8_t count = served == 0 ? layout.first_buffers : 1;
            const cdx::cache_memory memory = {buffers, slots, count};
            set_up_drive(layout.drives[served], found[d], unit, memory, list_of_lists, index);
            buffers += static_cast<uint16_t>(count) * cdx::SECTOR_SIZE;
            slots += count;
            ++served;
            index = next_free_drive(list_of_lists, index);
        }
    }
    return served;
}

void print_drives(const found_driver* found, uint8_t driver_count) {
    const cdx::cd_drive* cd = cdx::served.drives;
    for (uint8_t at = 0; at < cdx::served.count; ++at, ++cd) {
        const char* name = "";
        for (uint8_t d = 0; d < driver_count; ++d) {
            if (found[d].header == cd->driver_header) {
                name = found[d].name;
            }
        }
        console::print_format(DRIVE_LINE, static_cast<char>('A' + cd->drive), name,
                              static_cast<uint32_t>(cd->subunit));
    }
}

// The served drives' tables and buffers lie past the resident part, so the
// program's memory block must grow to hold them before DOS is told to keep
// it (DOS would keep bytes past the block's end, and its memory chain would
// break). When DOS has less room, as in a small upper memory block after
// LH, the first drive gets fewer buffers; false when not even one fits.
bool lay_out_in_memory(uint8_t drives, uint8_t asked_buffers, resident_layout* layout) {
    *layout = lay_out(drives, asked_buffers);
    const uint32_t held = pc::grow_program_block(layout->bytes);
    while (layout->bytes > held && layout->first_buffers > cdx::CACHE_BUFFERS_MIN) {
        *layout = lay_out(drives, static_cast<uint8_t>(layout->first_buffers - 1));
    }
    return layout->bytes <= held;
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

pc::far_address cds_entry(pc::far_address list_of_lists, int index) {
    pc::far_address array =
        dosabi::far_read32(pc::far_advance(list_of_lists, offsetof(lol_layout, cds_array)));
    return pc::far_advance(array, static_cast<uint32_t>(index) * sizeof(current_directory));
}

pc::far_address find_device_driver(pc::far_address list_of_lists, const char* name) {
    pc::far_address header = pc::far_advance(list_of_lists, offsetof(lol_layout, nul_device));
    for (uint8_t step = 0; step < DEVICE_CHAIN_LIMIT; ++step) {
        uint16_t attributes =
            dosabi::far_read16(pc::far_advance(header, offsetof(device_header, attributes)));
        if ((attributes & dosabi::device::ATTRIBUTE_CHARACTER) != 0 &&
            same_device_name(header, name)) {
            return header;
        }
        pc::far_address next =
            dosabi::far_read32(pc::far_advance(header, offsetof(device_header, next)));
        if (pc::far_offset(next) == dosabi::device::END_OF_CHAIN) {
            break;
        }
        header = next;
    }
    return 0;
}

int choose_drive(pc::far_address list_of_lists, char asked_for) {
    if (asked_for != NO_LETTER) {
        const int index = asked_for - 'A';
        return drive_is_free(list_of_lists, index) ? index : -1;
    }
    // The letters of DOS's own block devices come first, as with MSCDEX.
    const uint8_t last = drive_count(list_of_lists);
    uint8_t first =
        dosabi::far_read8(pc::far_advance(list_of_lists, offsetof(lol_layout, block_devices)));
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
    const pc::far_address list_of_lists = pc::dos_list_of_lists();
    const pc::far_address sda = pc::dos_swappable_data_area();
    if (pc::dos_version() < FIRST_DOS_WITH_OUR_TABLES || list_of_lists == 0 || sda == 0) {
        console::print(NO_REDIRECTOR);
        return EXIT_FAILED;
    }
    if (chosen.unload) {
        return unload(list_of_lists);
    }
    if (pc::cdrom_extension_drive_count() != 0) {
        console::print(ALREADY_ACTIVE);
        return EXIT_FAILED;
    }
    found_driver found[MAX_DEVICES];
    const uint8_t driver_count = find_drivers(chosen, list_of_lists, found);
    if (driver_count == 0) {
        return EXIT_FAILED;
    }
    const int index = choose_drive(list_of_lists, chosen.letter);
    if (index < 0) {
        if (chosen.letter != NO_LETTER) {
            report_letter_refused(list_of_lists, chosen.letter);
        } else {
            console::print(NO_FREE_LETTER);
        }
        return EXIT_FAILED;
    }
    uint8_t units = 0;
    for (uint8_t d = 0; d < driver_count; ++d) {
        units = static_cast<uint8_t>(units + found[d].units);
    }
    const uint8_t drives = units < cdx::MAX_DRIVES ? units : cdx::MAX_DRIVES;
    const uint8_t planned = lay_out(drives, chosen.buffers).first_buffers;
    resident_layout layout;
    if (!lay_out_in_memory(drives, chosen.buffers, &layout)) {
        console::print_format(NO_MEMORY, lay_out(drives, cdx::CACHE_BUFFERS_MIN).bytes);
        return EXIT_FAILED;
    }
    if (layout.first_buffers < planned) {
        console::print_format(FEWER_BUFFERS, static_cast<uint32_t>(planned),
                              static_cast<uint32_t>(layout.first_buffers));
    }
    cdx::served.drives = layout.drives;
    cdx::dos_sda = sda;
    cdx::driver_requests = layout.requests;
    cdx::served.count = set_up_drives(layout, found, driver_count, list_of_lists, index);
    // Units past the last free letter leave their buffer unused.
    uint8_t unused =
        static_cast<uint8_t>(layout.buffer_count - (layout.first_buffers + cdx::served.count - 1));
    layout.buffer_count = static_cast<uint8_t>(layout.buffer_count - unused);
    layout.bytes -= static_cast<uint32_t>(unused) * cdx::SECTOR_SIZE;
    pc::hook_multiplex(cdx::serve_multiplex);
    if (!chosen.quiet) {
        console::print(BANNER);
        print_drives(found, driver_count);
    }
    if (chosen.verbose) {
        const uint32_t buffer_bytes = static_cast<uint32_t>(layout.buffer_count) * cdx::SECTOR_SIZE;
        console::print_format(SIZE_LINE, layout.bytes, layout.bytes - buffer_bytes,
                              static_cast<uint32_t>(layout.buffer_count));
    }
    pc::end_resident(layout.bytes, EXIT_INSTALLED);
}

}  // namespace cdx_setup
