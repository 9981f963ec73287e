// Directory records: the walk through one directory and along a path.
#include "extension/iso9660.h"
#include "extension/iso_layout.h"

namespace cdx {

constexpr char PATH_SEPARATOR = '\\';
constexpr uint16_t DOS_EPOCH_YEAR = 1980;
constexpr uint16_t DOS_LAST_YEAR = 2107;
constexpr uint16_t ISO_YEAR_BASE = 1900;
constexpr uint8_t MONTHS = 12;
constexpr uint8_t LAST_DAY = 31;
constexpr uint8_t LAST_HOUR = 23;
constexpr uint8_t LAST_MINUTE = 59;
constexpr uint8_t LAST_SECOND = 59;
constexpr uint8_t DOS_YEAR_SHIFT = 9;
constexpr uint8_t DOS_MONTH_SHIFT = 5;
constexpr uint8_t DOS_HOUR_SHIFT = 11;
constexpr uint8_t DOS_MINUTE_SHIFT = 5;
constexpr char SELF_NAME[FCB_NAME_SIZE + 1] = ".          ";
constexpr char PARENT_NAME[FCB_NAME_SIZE + 1] = "..         ";

enum class record_use : uint8_t { entry, pass_over, damaged };

static uint8_t clamp(uint8_t value, uint8_t low, uint8_t high) {
    return value < low ? low : value > high ? high : value;
}

// The recording date in DOS's packed form; dates before 1980 (or a record
// without one) become 1 January 1980, as DOS can hold no earlier date.
static void decode_date(const uint8_t* date, dir_entry* entry) {
    uint16_t year = uint16_t(ISO_YEAR_BASE + date[iso::DATE_YEAR]);
    if (year < DOS_EPOCH_YEAR) {
        entry->dos_date = uint16_t(1 << DOS_MONTH_SHIFT | 1);
        entry->dos_time = 0;
        return;
    }
    if (year > DOS_LAST_YEAR) {
        year = DOS_LAST_YEAR;
    }
    uint8_t month = clamp(date[iso::DATE_MONTH], 1, MONTHS);
    uint8_t day = clamp(date[iso::DATE_DAY], 1, LAST_DAY);
    entry->dos_date =
        uint16_t((year - DOS_EPOCH_YEAR) << DOS_YEAR_SHIFT | month << DOS_MONTH_SHIFT | day);
    uint8_t hour = clamp(date[iso::DATE_HOUR], 0, LAST_HOUR);
    uint8_t minute = clamp(date[iso::DATE_MINUTE], 0, LAST_MINUTE);
    uint8_t second = clamp(date[iso::DATE_SECOND], 0, LAST_SECOND);
    entry->dos_time = uint16_t(hour << DOS_HOUR_SHIFT | minute << DOS_MINUTE_SHIFT | second / 2);
}

static void copy_name(const char* from, char* to) {
    for (uint8_t at = 0; at < FCB_NAME_SIZE; ++at) {
        to[at] = from[at];
    }
}

// Decodes the name of a record; the links "." and ".." keep DOS's names.
static bool decode_name(const uint8_t* record, dir_entry* entry) {
    uint8_t id_length = record[iso::RECORD_ID_LENGTH];
    const uint8_t* id = record + iso::RECORD_ID;
    if (id_length == 1 && (id[0] == iso::ID_SELF || id[0] == iso::ID_PARENT)) {
        copy_name(id[0] == iso::ID_SELF ? SELF_NAME : PARENT_NAME, entry->name);
        return true;
    }
    return disc_name_to_fcb(id, id_length, entry->name);
}

bool extent_in_volume(const iso_volume& volume, uint32_t sector, uint32_t size) {
    // Rounded up without the sum that would wrap for a size near 4 GB.
    uint32_t sectors = (size >> SECTOR_SHIFT) + ((size & (SECTOR_SIZE - 1)) != 0 ? 1 : 0);
    return sectors == 0 || (sector < volume.sectors && sectors <= volume.sectors - sector);
}

static record_use decode_record(const uint8_t* record, const iso_volume& volume, dir_entry* entry) {
    uint8_t flags = record[iso::RECORD_FLAGS];
    if (!iso::both_orders32(record + iso::RECORD_EXTENT, &entry->sector) ||
        !iso::both_orders32(record + iso::RECORD_DATA_LENGTH, &entry->size)) {
        return record_use::damaged;
    }
    if (!extent_in_volume(volume, entry->sector, entry->size)) {
        return record_use::damaged;
    }
    if ((flags & iso::FLAG_ASSOCIATED) != 0 || !decode_name(record, entry)) {
        return record_use::pass_over;
    }
    // Files are read only; a folder carries the folder bit alone, as DOS
    // programs of the time expect of a CD-ROM (MSCDEX's own answer).
    entry->attributes =
        (flags & iso::FLAG_DIRECTORY) != 0 ? ATTRIBUTE_DIRECTORY : ATTRIBUTE_READ_ONLY;
    if ((flags & iso::FLAG_HIDDEN) != 0) {
        entry->attributes |= ATTRIBUTE_HIDDEN;
    }
    decode_date(record + iso::RECORD_DATE, entry);
    return record_use::entry;
}

static bool is_link(const dir_entry& entry) {
    return entry.name[0] == '.';
}

void open_directory(dir_cursor* cursor, uint32_t sector, uint32_t size) {
    cursor->sector = sector;
    cursor->size = size;
    cursor->offset = 0;
    cursor->record = 0;
}

uint16_t next_entry(sector_cache& cache, const iso_volume& volume, dir_cursor* cursor,
                    dir_entry* entry) {
    while (cursor->offset < cursor->size) {
        uint32_t sector_index = cursor->offset >> SECTOR_SHIFT;
        uint16_t in_sector = uint16_t(cursor->offset & (SECTOR_SIZE - 1));
        uint16_t error;
        const uint8_t* sector = cache_sector(cache, cursor->sector + sector_index, &error);
        if (sector == nullptr) {
            return error;
        }
        const uint8_t* record = sector + in_sector;
        uint8_t length = record[iso::RECORD_LENGTH];
        if (length == 0) {
            // Records never cross a sector; the rest of this one is padding.
            cursor->offset = (sector_index + 1) << SECTOR_SHIFT;
            continue;
        }
        if (length < iso::RECORD_MIN_LENGTH || in_sector + length > SECTOR_SIZE ||
            iso::RECORD_ID + record[iso::RECORD_ID_LENGTH] > length) {
            return DOS_UNKNOWN_MEDIA;
        }
        cursor->record = cursor->offset;
        cursor->offset += length;
        record_use use = decode_record(record, volume, entry);
        if (use == record_use::damaged) {
            return DOS_UNKNOWN_MEDIA;
        }
        // The root's links point at itself; DOS shows none there.
        bool root_link = is_link(*entry) && cursor->sector == volume.root_sector;
        if (use == record_use::entry && !root_link) {
            return pc::DOS_OK;
        }
    }
    return DOS_NO_MORE_FILES;
}

// Looks for the entry of that 11-byte name in a directory.
static uint16_t find_in_directory(sector_cache& cache, const iso_volume& volume,
                                  const dir_entry& directory, const char* name, dir_entry* entry,
                                  dir_cursor& cursor) {
    open_directory(&cursor, directory.sector, directory.size);
    uint16_t result;
    while ((result = next_entry(cache, volume, &cursor, entry)) == pc::DOS_OK) {
        bool same = true;
        for (uint8_t at = 0; at < FCB_NAME_SIZE && same; ++at) {
            same = entry->name[at] == name[at];
        }
        if (same) {
            return pc::DOS_OK;
        }
    }
    return result == DOS_NO_MORE_FILES ? pc::DOS_ERROR_FILE_NOT_FOUND : result;
}

static void root_entry(const iso_volume& volume, dir_entry* entry) {
    copy_name(SELF_NAME, entry->name);
    entry->attributes = ATTRIBUTE_DIRECTORY;
    entry->dos_time = 0;
    entry->dos_date = 0;
    entry->sector = volume.root_sector;
    entry->size = volume.root_size;
}

uint16_t find_path(sector_cache& cache, const iso_volume& volume, const char* path,
                   dir_entry* entry, dir_cursor* where) {
    dir_cursor cursor;
    open_directory(&cursor, 0, 0);
    root_entry(volume, entry);
    while (*path == PATH_SEPARATOR) {
        ++path;
    }
    while (*path != 0) {
        uint8_t length = 0;
        while (path[length] != 0 && path[length] != PATH_SEPARATOR) {
            ++length;
        }
        bool last = path[length] == 0 || path[length + 1] == 0;
        char name[FCB_NAME_SIZE];
        if ((entry->attributes & ATTRIBUTE_DIRECTORY) == 0) {
            return pc::DOS_ERROR_PATH_NOT_FOUND;
        }
        dir_entry directory = *entry;
        uint16_t result = text_to_fcb(path, length, name)
                              ? find_in_directory(cache, volume, directory, name, entry, cursor)
                              : pc::DOS_ERROR_FILE_NOT_FOUND;
        if (result != pc::DOS_OK) {
            return result == pc::DOS_ERROR_FILE_NOT_FOUND && !last ? pc::DOS_ERROR_PATH_NOT_FOUND
                                                                   : result;
        }
        path += length;
        while (*path == PATH_SEPARATOR) {
            ++path;
        }
    }
    if (where != nullptr) {
        *where = cursor;
    }
    return pc::DOS_OK;
}

}  // namespace cdx
