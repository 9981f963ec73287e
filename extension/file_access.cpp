// Files on the disc: open (read only), read, seek from the end, close,
// and their attributes.
#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "extension/file_requests.h"

namespace cdx {

namespace {

using sft_entry = dosabi::sft::file_entry;

constexpr uint16_t EXTENDED_IF_EXISTS = 0x000F;  // action when the file exists
constexpr uint16_t EXTENDED_OPEN_EXISTING = 0x0001;
constexpr uint16_t EXTENDED_IF_MISSING = 0x00F0;  // action when it does not
constexpr uint16_t EXTENDED_RESULT_OPENED = 1;    // CX after an extended open
constexpr uint32_t SIGN_BIT32 = static_cast<uint32_t>(1) << 31;
constexpr uint8_t INTERLEAVE_GAP_SHIFT = 8;
constexpr uint16_t INTERLEAVE_UNIT = 0x00FF;

// Fills the SFT DOS gave us for a file found on the disc; the fields DOS
// keeps (the handle count, the directory index) are written back as DOS
// left them.
void fill_sft(const cd_drive& cd, pc::far_address sft, const dir_entry& entry, uint16_t open_mode) {
    sft_entry file;
    pc::far_copy_in(sft, &file, sizeof file);
    file.open_mode = open_mode;
    file.attribute = entry.attributes;
    file.device_info =
        static_cast<uint16_t>(dosabi::sft::INFO_REMOTE | dosabi::sft::INFO_NOT_WRITTEN | cd.drive);
    file.device = 0;
    file.disc_generation = cd.disc_generation;
    file.time = entry.dos_time;
    file.date = entry.dos_date;
    file.size = entry.size;
    file.position = 0;
    file.interleave =
        static_cast<uint16_t>(entry.layout.gap << INTERLEAVE_GAP_SHIFT | entry.layout.unit);
    file.extent = entry.layout.block;
    for (uint8_t at = 0; at < dosabi::FCB_NAME_SIZE; ++at) {
        file.name[at] = entry.name[at];
    }
    pc::far_copy_out(sft, &file, sizeof file);
}

// Opens an existing file for reading, as the action of INT 21h 6Ch asks
// (a plain open: open it, fail when it is missing). Every create, replace,
// folder and write is refused.
uint16_t open_request(cd_drive& cd, pc::interrupt_frame& frame, uint16_t open_mode,
                      uint16_t action) {
    char path[dosabi::sda::NAME_SIZE];
    dir_entry entry;
    const uint16_t found = find_request_path(cd, path, &entry);
    if (found == dosabi::DOS_ERROR_FILE_NOT_FOUND && (action & EXTENDED_IF_MISSING) != 0) {
        return dosabi::DOS_ERROR_ACCESS_DENIED;  // a create
    }
    if (found == dosabi::DOS_OK && (action & EXTENDED_IF_EXISTS) != EXTENDED_OPEN_EXISTING) {
        return (action & EXTENDED_IF_EXISTS) == 0 ? dosabi::DOS_ERROR_FILE_EXISTS
                                                  : dosabi::DOS_ERROR_ACCESS_DENIED;
    }
    if (found != dosabi::DOS_OK) {
        return found;
    }
    if ((entry.attributes & dosabi::FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        (open_mode & dosabi::sft::MODE_ACCESS) != dosabi::sft::ACCESS_READ) {
        return dosabi::DOS_ERROR_ACCESS_DENIED;
    }
    fill_sft(cd, request_sft(frame), entry, open_mode);
    return dosabi::DOS_OK;
}

}  // namespace

uint16_t open_file(cd_drive& cd, pc::interrupt_frame& frame) {
    const uint16_t open_mode =
        dosabi::far_read16(pc::far_advance(frame.stack, dosabi::STACK_PARAMETER));
    return open_request(cd, frame, open_mode, EXTENDED_OPEN_EXISTING);
}

uint16_t extended_open(cd_drive& cd, pc::interrupt_frame& frame) {
    const uint16_t action =
        dosabi::far_read16(pc::far_advance(dos_sda, offsetof(sda_layout, extended_action)));
    const uint16_t open_mode =
        dosabi::far_read16(pc::far_advance(dos_sda, offsetof(sda_layout, extended_mode)));
    const uint16_t result = open_request(cd, frame, open_mode, action);
    if (result == dosabi::DOS_OK) {
        frame.cx = EXTENDED_RESULT_OPENED;
    }
    return result;
}

uint16_t close_file(cd_drive&, pc::interrupt_frame& frame) {
    // The redirector, not DOS, counts the handle down.
    const pc::far_address count =
        pc::far_advance(request_sft(frame), offsetof(sft_entry, handle_count));
    const uint16_t handles = dosabi::far_read16(count);
    if (handles > 0) {
        dosabi::far_write16(count, static_cast<uint16_t>(handles - 1));
    }
    return dosabi::DOS_OK;
}

namespace {

// Moves length bytes (at most 64 KB) of the file, from its byte `position`
// on, to `to`: whole sectors straight from the drive, the pieces of a
// sector through the cache. An interleaved file is read a file unit at a
// time.
uint16_t copy_out(cd_drive& cd, const file_layout& file, uint32_t position, uint32_t length,
                  pc::far_address to) {
    while (length > 0) {
        uint32_t contiguous;
        disc_place at = file_place(cd.volume, file, position, &contiguous);
        uint32_t piece = length < contiguous ? length : contiguous;
        uint16_t error;
        if (at.in_sector == 0 && piece >= SECTOR_SIZE) {
            const uint16_t whole = static_cast<uint16_t>(piece >> SECTOR_SHIFT);
            piece = static_cast<uint32_t>(whole) << SECTOR_SHIFT;
            error = device_read(cd.cache, at.sector, whole, to);
        } else {
            const uint8_t* bytes = cache_sector(cd.cache, at.sector, &error);
            if (piece > static_cast<uint32_t>(SECTOR_SIZE - at.in_sector)) {
                piece = SECTOR_SIZE - at.in_sector;
            }
            if (bytes != nullptr) {
                pc::far_copy_out(to, bytes + at.in_sector, static_cast<uint16_t>(piece));
            }
        }
        if (error != dosabi::DOS_OK) {
            return error;
        }
        position += piece;
        length -= piece;
        to = pc::far_advance(to, piece);
    }
    return dosabi::DOS_OK;
}

}  // namespace

uint16_t read_file(cd_drive& cd, pc::interrupt_frame& frame) {
    const pc::far_address sft = request_sft(frame);
    uint16_t generation =
        dosabi::far_read16(pc::far_advance(sft, offsetof(sft_entry, disc_generation)));
    const uint16_t same_disc = refresh_same_disc(cd, static_cast<uint8_t>(generation));
    if (same_disc != dosabi::DOS_OK) {
        return same_disc;
    }
    const uint32_t size = dosabi::far_read32(pc::far_advance(sft, offsetof(sft_entry, size)));
    const uint32_t position =
        dosabi::far_read32(pc::far_advance(sft, offsetof(sft_entry, position)));
    uint32_t length = position < size ? size - position : 0;
    if (length > frame.cx) {
        length = frame.cx;
    }
    // Normalised, so that no piece wraps inside the segment.
    pc::far_address to =
        pc::far_advance(dosabi::far_read32(pc::far_advance(dos_sda, offsetof(sda_layout, dta))), 0);
    const uint16_t interleave =
        dosabi::far_read16(pc::far_advance(sft, offsetof(sft_entry, interleave)));
    file_layout file;
    file.block = dosabi::far_read32(pc::far_advance(sft, offsetof(sft_entry, extent)));
    file.unit = static_cast<uint8_t>(interleave & INTERLEAVE_UNIT);
    file.gap = static_cast<uint8_t>(interleave >> INTERLEAVE_GAP_SHIFT);
    const uint16_t result = copy_out(cd, file, position, length, to);
    if (result != dosabi::DOS_OK) {
        return read_failure(cd, static_cast<uint8_t>(generation), result);
    }
    dosabi::far_write32(pc::far_advance(sft, offsetof(sft_entry, position)), position + length);
    frame.cx = static_cast<uint16_t>(length);
    return dosabi::DOS_OK;
}

uint16_t seek_from_end(cd_drive&, pc::interrupt_frame& frame) {
    const pc::far_address sft = request_sft(frame);
    const uint32_t size = dosabi::far_read32(pc::far_advance(sft, offsetof(sft_entry, size)));
    // CX:DX is a signed distance from the end; its two's complement form
    // added to the size moves back for a negative one. Before the start of
    // the file is the start itself.
    const uint32_t from_end = static_cast<uint32_t>(frame.cx) << 16 | frame.dx;
    const bool backwards = (from_end & SIGN_BIT32) != 0;
    uint32_t back =
        static_cast<uint32_t>(0) - from_end;  // its size when backwards, 8000:0000 included
    const uint32_t position = backwards && back > size ? 0 : size + from_end;
    dosabi::far_write32(pc::far_advance(sft, offsetof(sft_entry, position)), position);
    frame.dx = static_cast<uint16_t>(position >> 16);
    frame.ax = static_cast<uint16_t>(position);
    return dosabi::DOS_OK;
}

uint16_t get_attributes(cd_drive& cd, pc::interrupt_frame& frame) {
    char path[dosabi::sda::NAME_SIZE];
    dir_entry entry;
    const uint16_t result = find_request_path(cd, path, &entry);
    if (result != dosabi::DOS_OK) {
        return result;
    }
    frame.ax = entry.attributes;
    frame.bx = static_cast<uint16_t>(entry.size >> 16);
    frame.di = static_cast<uint16_t>(entry.size);
    frame.cx = entry.dos_time;
    frame.dx = entry.dos_date;
    return dosabi::DOS_OK;
}

}  // namespace cdx
