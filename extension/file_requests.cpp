// The redirector's dispatch: which requests are ours, and the table of
// what answers each.
#include "extension/file_requests.h"

#include "console/keyboard.h"
#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "extension/critical_error.h"

namespace cdx {

namespace {

constexpr char DRIVE_COLON = ':';
constexpr uint16_t AH_BITS = 0xFF00;  // of AX, kept when AL gets the answer

// How a request names its drive.
enum class names_drive : uint8_t {
    by_path,          // the path in the swappable data area
    by_sft,           // the file's SFT in ES:DI
    by_cds,           // the drive's CDS in ES:DI
    by_search_block,  // the search block in ES:DI
};

using request_handler = uint16_t (*)(cd_drive& cd, pc::interrupt_frame& frame);

struct request_entry {
    uint8_t subfunction;
    names_drive how;
    uint8_t critical_area;  // where a "not ready" asks the critical error handler
    request_handler handler;
};

uint16_t refuse_write(cd_drive&, pc::interrupt_frame&) {
    return dosabi::DOS_ERROR_ACCESS_DENIED;
}

uint16_t nothing_to_do(cd_drive&, pc::interrupt_frame&) {
    return dosabi::DOS_OK;
}

// A read and every request that looks at the disc's folders ask the
// critical error handler when the drive is not ready, as DOS does for a
// disk; the writing requests fail before they reach the drive.
constexpr request_entry REQUESTS[] = {
    {REQUEST_REMOVE_DIRECTORY, names_drive::by_path, CRITICAL_AREA_NONE, refuse_write},
    {REQUEST_MAKE_DIRECTORY, names_drive::by_path, CRITICAL_AREA_NONE, refuse_write},
    {REQUEST_CHANGE_DIRECTORY, names_drive::by_path, CRITICAL_AREA_DIRECTORY, change_directory},
    {REQUEST_CLOSE, names_drive::by_sft, CRITICAL_AREA_NONE, close_file},
    {REQUEST_COMMIT, names_drive::by_sft, CRITICAL_AREA_NONE, nothing_to_do},
    {REQUEST_READ, names_drive::by_sft, CRITICAL_AREA_DATA, read_file},
    {REQUEST_WRITE, names_drive::by_sft, CRITICAL_AREA_NONE, refuse_write},
    {REQUEST_LOCK, names_drive::by_sft, CRITICAL_AREA_NONE, nothing_to_do},
    {REQUEST_UNLOCK, names_drive::by_sft, CRITICAL_AREA_NONE, nothing_to_do},
    {REQUEST_DISK_SPACE, names_drive::by_cds, CRITICAL_AREA_NONE, disk_space},
    {REQUEST_SET_ATTRIBUTES, names_drive::by_path, CRITICAL_AREA_NONE, refuse_write},
    {REQUEST_GET_ATTRIBUTES, names_drive::by_path, CRITICAL_AREA_DIRECTORY, get_attributes},
    {REQUEST_RENAME, names_drive::by_path, CRITICAL_AREA_NONE, refuse_write},
    {REQUEST_DELETE, names_drive::by_path, CRITICAL_AREA_NONE, refuse_write},
    {REQUEST_OPEN, names_drive::by_path, CRITICAL_AREA_DIRECTORY, open_file},
    {REQUEST_CREATE, names_drive::by_path, CRITICAL_AREA_NONE, refuse_write},
    {REQUEST_FIND_FIRST, names_drive::by_path, CRITICAL_AREA_DIRECTORY, find_first},
    {REQUEST_FIND_NEXT, names_drive::by_search_block, CRITICAL_AREA_DIRECTORY, find_next},
    {REQUEST_SEEK_FROM_END, names_drive::by_sft, CRITICAL_AREA_NONE, seek_from_end},
    {REQUEST_EXTENDED_OPEN, names_drive::by_path, CRITICAL_AREA_DIRECTORY, extended_open},
};

// True when the drive letter of "D:..." at the address is ours.
bool is_our_letter(const cd_drive& cd, pc::far_address path) {
    const uint8_t letter = console::to_upper_ascii(dosabi::far_read8(path));
    return letter == static_cast<uint8_t>('A' + cd.drive) &&
           dosabi::far_read8(pc::far_advance(path, 1)) == DRIVE_COLON;
}

bool is_ours(const cd_drive& cd, names_drive how, const pc::interrupt_frame& frame) {
    const pc::far_address given = pc::make_far_address(frame.es, frame.di);
    switch (how) {
        case names_drive::by_path:
            return is_our_letter(cd, pc::far_advance(dos_sda, offsetof(sda_layout, first_name)));
        case names_drive::by_cds:
            return is_our_letter(
                cd, pc::far_advance(given, offsetof(dosabi::cds::current_directory, path)));
        case names_drive::by_sft: {
            const uint16_t info = dosabi::far_read16(
                pc::far_advance(given, offsetof(dosabi::sft::file_entry, device_info)));
            return (info & dosabi::sft::INFO_REMOTE) != 0 &&
                   (info & dosabi::sft::INFO_DRIVE) == cd.drive;
        }
        case names_drive::by_search_block:
            return dosabi::far_read8(
                       pc::far_advance(given, offsetof(dosabi::search::search_block, drive))) ==
                   (dosabi::search::REMOTE_DRIVE | cd.drive);
    }
    return false;
}

}  // namespace

bool handle_file_request(cd_drive& cd, pc::interrupt_frame& frame) {
    const uint8_t subfunction = static_cast<uint8_t>(frame.ax);
    if (subfunction == REQUEST_INSTALLATION_CHECK) {
        frame.ax = static_cast<uint16_t>((frame.ax & AH_BITS) | INSTALLED);
        return true;
    }
    for (const request_entry& entry : REQUESTS) {
        if (entry.subfunction != subfunction) {
            continue;
        }
        if (!is_ours(cd, entry.how, frame)) {
            return false;
        }
        uint16_t result = entry.handler(cd, frame);
        while (retry_after_critical_error(cd, entry.critical_area, result)) {
            result = entry.handler(cd, frame);
        }
        if (result == dosabi::DOS_OK) {
            frame.flags &= static_cast<uint16_t>(~pc::FLAG_CARRY);
        } else {
            frame.ax = result;
            frame.flags |= pc::FLAG_CARRY;
        }
        return true;
    }
    return false;
}

void request_path(char* path) {
    pc::far_copy_in(pc::far_advance(dos_sda, offsetof(sda_layout, first_name)), path,
                    dosabi::sda::NAME_SIZE);
    path[dosabi::sda::NAME_SIZE - 1] = 0;
}

uint16_t find_request_path(cd_drive& cd, char* path, dir_entry* entry) {
    const uint16_t result = refresh_volume(cd);
    if (result != dosabi::DOS_OK) {
        return result;
    }
    request_path(path);
    return find_path(cd.cache, cd.volume, path_on_disc(path), entry);
}

}  // namespace cdx
