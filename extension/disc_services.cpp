// The MSCDEX services that read the disc: the primary descriptor's file
// names, a volume descriptor, absolute sectors and a file's directory
// record.
#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "extension/cdrom_services.h"
#include "extension/iso_layout.h"
#include "pc/byte_order.h"

namespace cdx {

namespace {

// Where the primary descriptor keeps the three file names.
constexpr uint16_t COPYRIGHT_FILE = 702;
constexpr uint16_t ABSTRACT_FILE = 739;
constexpr uint16_t BIBLIOGRAPHIC_FILE = 776;

// A READ LONG of at most this many sectors fits in the segment of a
// normalised address (offset below 16).
constexpr uint16_t LARGEST_READ = 31;

constexpr char DRIVE_COLON = ':';
constexpr char VERSION_MARK = ';';
constexpr uint8_t ROOT_RECORD_SIZE = 34;

// Fields of a directory record beside those of iso_layout.h.
constexpr uint8_t RECORD_VOLUME_SEQUENCE = 28;  // both orders, 16 bits
constexpr uint8_t RECORD_DATE_SIZE = 7;

// The canonical form of a directory record (150Fh, CH bit 0 set).
namespace canonical {
constexpr uint16_t XAR_LENGTH = 0x00;
constexpr uint16_t EXTENT = 0x01;
constexpr uint16_t BLOCK_SIZE = 0x05;
constexpr uint16_t DATA_LENGTH = 0x07;
constexpr uint16_t DATE = 0x0B;
constexpr uint16_t FLAGS = 0x12;
constexpr uint16_t UNIT_SIZE = 0x13;
constexpr uint16_t GAP = 0x14;
constexpr uint16_t VOLUME_SEQUENCE = 0x15;
constexpr uint16_t NAME_LENGTH = 0x17;
constexpr uint16_t NAME = 0x18;
constexpr uint8_t NAME_SIZE = 38;  // NUL included
constexpr uint16_t VERSION = 0x3E;
constexpr uint16_t SYSTEM_USE_LENGTH = 0x40;
constexpr uint16_t SYSTEM_USE = 0x41;
constexpr uint8_t SYSTEM_USE_SIZE = 220;  // to the form's end, 285 bytes in all
}  // namespace canonical

// The interface names two errors for the reads of 1505h and 1508h:
// invalid drive and not ready; every failure of the driver is the second.
uint16_t read_error(uint16_t result) {
    return result == dosabi::DOS_OK ? result : dosabi::DOS_ERROR_NOT_READY;
}

uint16_t name_offset(uint8_t function) {
    switch (function) {
        case SERVICE_COPYRIGHT_NAME:
            return COPYRIGHT_FILE;
        case SERVICE_ABSTRACT_NAME:
            return ABSTRACT_FILE;
    }
    return BIBLIOGRAPHIC_FILE;
}

bool is_descriptor(pc::far_address sector) {
    char id[iso::DESCRIPTOR_ID_SIZE];
    pc::far_copy_in(pc::far_advance(sector, iso::DESCRIPTOR_ID), id, sizeof id);
    for (uint8_t at = 0; at < iso::DESCRIPTOR_ID_SIZE; ++at) {
        if (id[at] != iso::STANDARD_ID[at]) {
            return false;
        }
    }
    return true;
}

// The path of ES:BX, without a drive in front, into path.
void caller_path(const pc::interrupt_frame& frame, char* path) {
    pc::far_copy_in(pc::make_far_address(frame.es, frame.bx), path, dosabi::sda::NAME_SIZE);
    path[dosabi::sda::NAME_SIZE - 1] = 0;
    if (path[0] != 0 && path[1] == DRIVE_COLON) {
        uint8_t at = 0;
        for (; path[at + 2] != 0; ++at) {
            path[at] = path[at + 2];
        }
        path[at] = 0;
    }
}

void canonical_name(const uint8_t* record, uint8_t* out) {
    const uint8_t length = record[iso::RECORD_ID_LENGTH];
    const uint8_t* id = record + iso::RECORD_ID;
    uint8_t name = 0;
    while (name < length && id[name] != static_cast<uint8_t>(VERSION_MARK)) {
        ++name;
    }
    uint16_t version = 0;
    for (uint8_t at = static_cast<uint8_t>(name + 1); at < length; ++at) {
        version = static_cast<uint16_t>(version * 10 + (id[at] - '0'));
    }
    uint8_t kept =
        name < canonical::NAME_SIZE - 1 ? name : static_cast<uint8_t>(canonical::NAME_SIZE - 1);
    out[canonical::NAME_LENGTH] = kept;
    for (uint8_t at = 0; at < kept; ++at) {
        out[canonical::NAME + at] = id[at];
    }
    pc::store_le16(out + canonical::VERSION, version);
}

// The record in the form that is the same for ISO 9660 and High Sierra,
// written to `to`: its fixed part built here (the stack holds no more), the
// system use bytes copied from the record behind it, zeros after them.
void copy_canonical(const uint8_t* record, uint8_t length, pc::far_address to) {
    uint8_t out[canonical::SYSTEM_USE] = {};
    out[canonical::XAR_LENGTH] = record[iso::RECORD_EAR_LENGTH];
    pc::store_le32(out + canonical::EXTENT, pc::load_le32(record + iso::RECORD_EXTENT));
    pc::store_le16(out + canonical::BLOCK_SIZE, SECTOR_SIZE);
    pc::store_le32(out + canonical::DATA_LENGTH, pc::load_le32(record + iso::RECORD_DATA_LENGTH));
    for (uint8_t at = 0; at < RECORD_DATE_SIZE; ++at) {
        out[canonical::DATE + at] = record[iso::RECORD_DATE + at];
    }
    out[canonical::FLAGS] = record[iso::RECORD_FLAGS];
    out[canonical::UNIT_SIZE] = record[iso::RECORD_FILE_UNIT];
    out[canonical::GAP] = record[iso::RECORD_INTERLEAVE_GAP];
    pc::store_le16(out + canonical::VOLUME_SEQUENCE,
                   pc::load_le16(record + RECORD_VOLUME_SEQUENCE));
    canonical_name(record, out);
    // System use data follows the identifier and its pad byte.
    const uint8_t id_length = record[iso::RECORD_ID_LENGTH];
    uint16_t system_use =
        static_cast<uint16_t>(iso::RECORD_ID + id_length + ((id_length & 1) == 0 ? 1 : 0));
    uint16_t used = system_use < length ? static_cast<uint16_t>(length - system_use) : 0;
    if (used > canonical::SYSTEM_USE_SIZE) {
        used = canonical::SYSTEM_USE_SIZE;
    }
    out[canonical::SYSTEM_USE_LENGTH] = static_cast<uint8_t>(used);
    pc::far_copy_out(to, out, sizeof out);
    to = pc::far_advance(to, canonical::SYSTEM_USE);
    pc::far_copy_out(to, record + system_use, used);
    for (uint16_t at = used; at < canonical::SYSTEM_USE_SIZE; ++at) {
        dosabi::far_write8(pc::far_advance(to, at), 0);
    }
}

// The directory record of the path where it lies in the cache, in *record
// (the root's in the primary descriptor), and its length; the record stays
// there until the cache reads another sector. The walk has checked that
// the record lies inside its sector and holds the fixed part.
uint16_t find_record(cd_drive& cd, const char* path, const uint8_t** record, uint8_t* length) {
    dir_entry entry;
    dir_cursor where;
    uint16_t result = find_path(cd.cache, cd.volume, path, &entry, &where);
    if (result != dosabi::DOS_OK) {
        return result;
    }
    uint32_t sector = cd.volume.descriptor_sector;
    uint16_t in_sector = iso::ROOT_RECORD;
    if (where.size != 0) {
        const disc_place at = place_of(cd.volume, where.block, where.record);
        sector = at.sector;
        in_sector = at.in_sector;
    }
    const uint8_t* bytes = cache_sector(cd.cache, sector, &result);
    if (bytes == nullptr) {
        return result;
    }
    *record = bytes + in_sector;
    *length = where.size != 0 ? (*record)[iso::RECORD_LENGTH] : ROOT_RECORD_SIZE;
    return dosabi::DOS_OK;
}

}  // namespace

uint16_t descriptor_name(cd_drive* cd, pc::interrupt_frame& frame) {
    uint16_t result = refresh_volume(*cd);
    if (result != dosabi::DOS_OK) {
        return result;
    }
    const uint8_t* sector = cache_sector(cd->cache, cd->volume.descriptor_sector, &result);
    if (sector == nullptr) {
        return result;
    }
    // The name without the blanks that pad it, and its NUL, as SHSUCDX
    // gives it: a program compares it with a file name.
    uint8_t name[DESCRIPTOR_NAME_SIZE + 1];
    const uint8_t* field = sector + name_offset(static_cast<uint8_t>(frame.ax));
    uint8_t used = 0;
    for (uint8_t at = 0; at < DESCRIPTOR_NAME_SIZE; ++at) {
        name[at] = field[at];
        if (field[at] != ' ') {
            used = static_cast<uint8_t>(at + 1);
        }
    }
    name[used] = 0;
    pc::far_copy_out(pc::make_far_address(frame.es, frame.bx), name,
                     static_cast<uint16_t>(used + 1));
    return dosabi::DOS_OK;
}

uint16_t read_descriptor(cd_drive* cd, pc::interrupt_frame& frame) {
    pc::far_address to = pc::far_advance(pc::make_far_address(frame.es, frame.bx), 0);
    const uint16_t result =
        read_error(device_read(cd->cache, FIRST_DESCRIPTOR_SECTOR + frame.dx, 1, to));
    if (result != dosabi::DOS_OK) {
        return result;
    }
    const uint8_t type = dosabi::far_read8(pc::far_advance(to, iso::DESCRIPTOR_TYPE));
    frame.ax = DESCRIPTOR_OTHER;
    if (is_descriptor(to) && type == iso::TYPE_PRIMARY) {
        frame.ax = DESCRIPTOR_STANDARD;
    } else if (is_descriptor(to) && type == iso::TYPE_TERMINATOR) {
        frame.ax = DESCRIPTOR_TERMINATOR;
    }
    return dosabi::DOS_OK;
}

uint16_t absolute_read(cd_drive* cd, pc::interrupt_frame& frame) {
    uint32_t sector = static_cast<uint32_t>(frame.si) << 16 | frame.di;
    uint16_t left = frame.dx;
    pc::far_address to = pc::make_far_address(frame.es, frame.bx);
    while (left > 0) {
        const uint16_t count = left < LARGEST_READ ? left : LARGEST_READ;
        // Normalised, so that a piece never wraps inside its segment.
        to = pc::far_advance(to, 0);
        const uint16_t result = read_error(device_read(cd->cache, sector, count, to));
        if (result != dosabi::DOS_OK) {
            return result;
        }
        sector += count;
        left = static_cast<uint16_t>(left - count);
        to = pc::far_advance(to, static_cast<uint32_t>(count) * SECTOR_SIZE);
    }
    return dosabi::DOS_OK;
}

uint16_t directory_entry(cd_drive* cd, pc::interrupt_frame& frame) {
    uint16_t result = refresh_volume(*cd);
    if (result != dosabi::DOS_OK) {
        return result;
    }
    char path[dosabi::sda::NAME_SIZE];
    caller_path(frame, path);
    // The record is read where the cache holds it, not copied first: this
    // service went deepest into the resident stack.
    const uint8_t* record = nullptr;
    uint8_t length = 0;
    result = find_record(*cd, path, &record, &length);
    if (result != dosabi::DOS_OK) {
        return result;
    }
    const pc::far_address to = pc::make_far_address(frame.si, frame.di);
    if ((frame.cx >> 8 & DIRECTORY_COPY_CANONICAL) != 0) {
        copy_canonical(record, length, to);
    } else {
        pc::far_copy_out(to, record, length);
    }
    frame.ax = FORMAT_ISO9660;
    return dosabi::DOS_OK;
}

}  // namespace cdx
