// CORELCDX /U: the resident copy is taken out of memory when nothing has
// hooked INT 2Fh after it; its drive letters become invalid again.
#include "console/output.h"
#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "extension/cd_drive.h"
#include "extension/install.h"
#include "pc/pc.h"
#include "pc/resident.h"

namespace cdx_setup {

namespace {

constexpr uint8_t INT_MULTIPLEX = 0x2F;

const char NOT_INSTALLED[] = "CORELCDX: not installed, nothing to unload\n";
const char NOT_FIRST[] =
    "CORELCDX: INT 2Fh goes first to %04X:%04X, not to CorelCDX; nothing unloaded\n";
const char MEMORY_REFUSED[] = "CORELCDX: DOS did not take the memory back; nothing unloaded\n";
const char DRIVE_RELEASED[] = "Drive %c: released\n";
const char UNLOADED[] = "CorelCDX removed from memory\n";

// The letter is no drive at all again; the driver has none.
void release_drive(pc::far_address list_of_lists, const cdx::cd_drive& cd) {
    dosabi::far_write16(pc::far_advance(cds_entry(list_of_lists, cd.drive),
                                        offsetof(dosabi::cds::current_directory, flags)),
                        0);
    if (cd.subunit == 0) {
        dosabi::far_write8(
            pc::far_advance(cd.driver_header, offsetof(dosabi::device_header, drive_letter)), 0);
    }
}

}  // namespace

int unload(pc::far_address list_of_lists) {
    const uint16_t copy = pc::resident_copy_first();
    if (copy == 0) {
        if (pc::cdrom_extension_drive_count() == 0) {
            console::print(NOT_INSTALLED);
        } else {
            const pc::far_address vector = pc::get_interrupt_vector(INT_MULTIPLEX);
            console::print_format(NOT_FIRST, static_cast<uint32_t>(pc::far_segment(vector)),
                                  static_cast<uint32_t>(pc::far_offset(vector)));
        }
        return EXIT_FAILED;
    }
    // The copy's drive table, read before its memory goes back to DOS.
    cdx::drive_table table;
    pc::resident_copy_in(copy, &cdx::served, &table, sizeof table);
    cdx::cd_drive drives[cdx::MAX_DRIVES];
    const uint8_t count = table.count < cdx::MAX_DRIVES ? table.count : cdx::MAX_DRIVES;
    pc::resident_copy_in(copy, table.drives, drives,
                         static_cast<uint16_t>(count * sizeof(cdx::cd_drive)));
    if (!pc::unload_resident_copy(copy)) {
        console::print(MEMORY_REFUSED);
        return EXIT_FAILED;
    }
    for (uint8_t at = 0; at < count; ++at) {
        release_drive(list_of_lists, drives[at]);
        console::print_format(DRIVE_RELEASED, static_cast<char>('A' + drives[at].drive));
    }
    console::print(UNLOADED);
    return EXIT_INSTALLED;
}

}  // namespace cdx_setup
