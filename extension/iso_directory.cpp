// Directory records: the walk through one directory and along a path.
#include "extension/iso9660.h"
#include "extension/iso_layout.h"

namespace cdx {

namespace {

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
constexpr char SELF_NAME[dosabi::FCB_NAME_SIZE + 1] = ".          ";
constexpr char PARENT_NAME[dosabi::FCB_NAME_SIZE + 1] = "..         ";

enum class record_use : uint8_t { entry, pass_over, damaged };

uint8_t clamp(uint8_t value, uint8_t low, uint8_t high) {
    return value < low ? low : value > high ? high : value;
}

// The recording date in DOS's packed form; dates before 1980 (or a record
// without one) become 1 January 1980, as DOS can hold no earlier date.
void decode_date(const uint8_t* date, dir_entry* entry) {
    uint16_t year = static_cast<uint16_t>(ISO_YEAR_BASE + date[iso::DATE_YEAR]);
    if (year < DOS_EPOCH_YEAR) {
        entry->dos_date = static_cast<uint16_t>(1 << DOS_MONTH_SHIFT | 1);
        entry->dos_time = 0;
        return;
    }
    if (year > DOS_LAST_YEAR) {
        year = DOS_LAST_YEAR;
    }
    const uint8_t month = clamp(date[iso::DATE_MONTH], 1, MONTHS);
    const uint8_t day = clamp(date[iso::DATE_DAY], 1, LAST_DAY);
    entry->dos_date = static_cast<uint16_t>((year - DOS_EPOCH_YEAR) << DOS_YEAR_SHIFT |
                                            month << DOS_MONTH_SHIFT | day);
    const uint8_t hour = clamp(date[iso::DATE_HOUR], 0, LAST_HOUR);
    const uint8_t minute = clamp(date[iso::DATE_MINUTE], 0, LAST_MINUTE);
    const uint8_t second = clamp(date[iso::DATE_SECOND], 0, LAST_SECOND);
    entry->dos_time =
        static_cast<uint16_t>(hour << DOS_HOUR_SHIFT | minute << DOS_MINUTE_SHIFT | second / 2);
}

void copy_name(const char* from, char* to) {
    for (uint8_t at = 0; at < dosabi::FCB_NAME_SIZE; ++at) {
        to[at] = from[at];
    }
}

}  // namespace

bool disc_name_to_fcb(const uint8_t* identifier, uint8_t length, char fcb[dosabi::FCB_NAME_SIZE]) {
    uint8_t used = 0;
    while (used < length && identifier[used] != iso::ID_VERSION_MARK) {
        ++used;
    }
    if (used > 0 && identifier[used - 1] == iso::ID_EXTENSION_DOT) {
        --used;
    }
    return dosabi::name_to_fcb(reinterpret_cast<const char*>(identifier), used, fcb);
}

namespace {

// Decodes the name of a record; the links "." and ".." keep DOS's names.
bool decode_name(const uint8_t* record, dir_entry* entry) {
    const uint8_t id_length = record[iso::RECORD_ID_LENGTH];
    const uint8_t* id = record + iso::RECORD_ID;
    if (id_length == 1 && (id[0] == iso::ID_SELF || id[0] == iso::ID_PARENT)) {
        copy_name(id[0] == iso::ID_SELF ? SELF_NAME : PARENT_NAME, entry->name);
        return true;
    }
    return disc_name_to_fcb(id, id_length, entry->name);
}

// Logical blocks that `size` bytes take, rounded up without the sum that
// would wrap for a size near 4 GB.
uint32_t blocks_of(const iso_volume& volume, uint32_t size) {
    const uint32_t partial =
        (size & ((static_cast<uint32_t>(1) << volume.block_shift) - 1)) != 0 ? 1 : 0;
    return (size >> volume.block_shift) + partial;
}

bool blocks_in_volume(const iso_volume& volume, uint32_t block, uint32_t count) {
    return count == 0 || (block < volume.blocks && count <= volume.blocks - block);
}

}  // namespace

bool extent_in_volume(const iso_volume& volume, uint32_t block, uint32_t size) {
    return blocks_in_volume(volume, block, blocks_of(volume, size));
}

namespace {

// The blocks an interleaved file spans from its first file unit to its
// last block; false when they cannot lie inside the volume at all.
bool interleaved_span(const iso_volume& volume, const file_layout& file, uint32_t size,
                      uint32_t* span) {
    const uint32_t blocks = blocks_of(volume, size);
    if (blocks == 0) {
        *span = 0;
        return true;
    }
    const uint32_t stride = static_cast<uint32_t>(file.unit) + file.gap;
    const uint32_t whole_units = (blocks - 1) / file.unit;
    if (whole_units > volume.blocks / stride) {
        return false;
    }
    *span = whole_units * stride + (blocks - 1) % file.unit + 1;
    return true;
}

// The record's extent, its extended attribute record skipped, lies in the
// volume with all its file units.
bool layout_in_volume(const iso_volume& volume, uint32_t extent, const dir_entry& entry) {
    if (entry.layout.block < extent) {
        return false;  // the attribute record's length ran past the last block number
    }
    if (entry.layout.unit == 0) {
        return extent_in_volume(volume, entry.layout.block, entry.size);
    }
    uint32_t span;
    return interleaved_span(volume, entry.layout, entry.size, &span) &&
           blocks_in_volume(volume, entry.layout.block, span);
}

record_use decode_record(const uint8_t* record, const iso_volume& volume, dir_entry* entry) {
    const uint8_t flags = record[iso::RECORD_FLAGS];
    uint32_t extent;
    if (!iso::both_orders32(record + iso::RECORD_EXTENT, &extent) ||
        !iso::both_orders32(record + iso::RECORD_DATA_LENGTH, &entry->size)) {
        return record_use::damaged;
    }
    // The data begin after the extended attribute record; a file unit size
    // of 0 is a file recorded in one piece, whatever the gap says.
    entry->layout.block = extent + record[iso::RECORD_EAR_LENGTH];
    entry->layout.unit = record[iso::RECORD_FILE_UNIT];
    entry->layout.gap = entry->layout.unit != 0 ? record[iso::RECORD_INTERLEAVE_GAP] : 0;
    if (!layout_in_volume(volume, extent, *entry)) {
        return record_use::damaged;
    }
    const bool folder = (flags & iso::FLAG_DIRECTORY) != 0;
    if ((flags & iso::FLAG_ASSOCIATED) != 0 || (folder && entry->layout.unit != 0) ||
        !decode_name(record, entry)) {
        return record_use::pass_over;
    }
    // Files are read only; a folder carries the folder bit alone, as DOS
    // programs of the time expect of a CD-ROM (MSCDEX's own answer).
    entry->attributes =
        folder ? dosabi::FILE_ATTRIBUTE_DIRECTORY : dosabi::FILE_ATTRIBUTE_READ_ONLY;
    if ((flags & iso::FLAG_HIDDEN) != 0) {
        entry->attributes |= dosabi::FILE_ATTRIBUTE_HIDDEN;
    }
    decode_date(record + iso::RECORD_DATE, entry);
    return record_use::entry;
}

bool is_link(const dir_entry& entry) {
    return entry.name[0] == '.';
}

// The record's length when it is one the walk can decode: at least the
// fixed part, its identifier inside it, and ending in the sector it begins
// in; 0 for a damaged one.
uint8_t checked_length(const uint8_t* record, uint16_t in_sector) {
    const uint8_t length = record[iso::RECORD_LENGTH];
    if (length < iso::RECORD_MIN_LENGTH || in_sector + length > SECTOR_SIZE ||
        iso::RECORD_ID + record[iso::RECORD_ID_LENGTH] > length) {
        return 0;
    }
    return length;
}

// The offset `bytes` further on, or the folder's end when that reaches
// it: a folder may be nearly 4 GB long, and the sum must not wrap to its
// start.
uint32_t advanced(const dir_cursor& cursor, uint32_t bytes) {
    return bytes >= cursor.size - cursor.offset ? cursor.size : cursor.offset + bytes;
}

}  // namespace

uint16_t open_folder(sector_cache& cache, const iso_volume& volume, uint32_t block,
                     dir_cursor* cursor) {
    if (block >= volume.blocks) {
        return dosabi::DOS_ERROR_UNKNOWN_MEDIA;
    }
    const disc_place at = place_of(volume, block, 0);
    uint16_t error;
    const uint8_t* sector = cache_sector(cache, at.sector, &error);
    if (sector == nullptr) {
        return error;
    }
    // The "." record, decoded as every record is: a folder whose extent,
    // the attribute record skipped, is this one and lies in the volume.
    const uint8_t* record = sector + at.in_sector;
    dir_entry self;
    if (checked_length(record, at.in_sector) == 0 ||
        decode_record(record, volume, &self) != record_use::entry || self.name[0] != '.' ||
        self.name[1] != ' ' || (self.attributes & dosabi::FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        self.layout.block != block || self.size < record[iso::RECORD_LENGTH]) {
        return dosabi::DOS_ERROR_UNKNOWN_MEDIA;
    }
    cursor->block = block;
    cursor->size = self.size;
    cursor->offset = 0;
    cursor->record = 0;
    return dosabi::DOS_OK;
}

namespace {

// The next record that decodes to an entry DOS can name, whatever names
// came before it.
uint16_t next_named_record(sector_cache& cache, const iso_volume& volume, dir_cursor* cursor,
                           dir_entry* entry) {
    while (cursor->offset < cursor->size) {
        const disc_place at = place_of(volume, cursor->block, cursor->offset);
        uint16_t error;
        const uint8_t* sector = cache_sector(cache, at.sector, &error);
        if (sector == nullptr) {
            return error;
        }
        const uint8_t* record = sector + at.in_sector;
        if (record[iso::RECORD_LENGTH] == 0) {
            // Records never cross a sector; the rest of this one is padding.
            cursor->offset = advanced(*cursor, SECTOR_SIZE - at.in_sector);
            continue;
        }
        const uint8_t length = checked_length(record, at.in_sector);
        if (length == 0) {
            return dosabi::DOS_ERROR_UNKNOWN_MEDIA;
        }
        cursor->record = cursor->offset;
        cursor->offset = advanced(*cursor, length);
        const record_use use = decode_record(record, volume, entry);
        if (use == record_use::damaged) {
            return dosabi::DOS_ERROR_UNKNOWN_MEDIA;
        }
        // The root's links point at itself; DOS shows none there.
        const bool root_link = is_link(*entry) && cursor->block == volume.root_block;
        if (use == record_use::entry && !root_link) {
            return dosabi::DOS_OK;
        }
    }
    return dosabi::DOS_ERROR_NO_MORE_FILES;
}

// Where a listing of a folder stands, so that its next entry need not
// compare its name with every earlier record's: the greatest DOS name of
// the records before `offset` in the folder at `block` of that volume.
// Records sorted as the standard sorts them give ever greater names, and an
// entry whose name is greater than all before it cannot repeat one.
struct listing_state {
    const iso_volume* volume;
    uint32_t block;
    uint32_t offset;  // 0: no listing
    uint16_t used;    // listing_clock when it was last used
    char greatest[dosabi::FCB_NAME_SIZE];
};

// A walk through a tree as DIR /S makes it takes up each folder's listing
// again after those of its subfolders. With one state for each folder
// listed at once, none of them looks back over all its earlier records
// then. Four cover a walk four folders deep, on any of the drives; a
// deeper one makes its outer folders look back once per subfolder.
constexpr uint8_t LISTINGS = 4;

listing_state listings[LISTINGS];
uint16_t listing_clock;

}  // namespace

void forget_listing() {
    for (listing_state& listing : listings) {
        listing.offset = 0;
    }
}

namespace {

bool same_name(const char* one, const char* other) {
    for (uint8_t at = 0; at < dosabi::FCB_NAME_SIZE; ++at) {
        if (one[at] != other[at]) {
            return false;
        }
    }
    return true;
}

// DOS names in the order of their bytes, as blank-padded name and
// extension: the order the standard sorts identifiers in.
bool greater_name(const char* one, const char* other) {
    for (uint8_t at = 0; at < dosabi::FCB_NAME_SIZE; ++at) {
        if (one[at] != other[at]) {
            return static_cast<uint8_t>(one[at]) > static_cast<uint8_t>(other[at]);
        }
    }
    return false;
}

void copy_greater(const char* name, char* greatest) {
    if (greater_name(name, greatest)) {
        copy_name(name, greatest);
    }
}

// Looks at the records before the cursor's last one: true when one gives
// the same DOS name ("r" and "R", "A.;1" and "A;2"), as a lookup finds
// that earlier record, so only it is listed. Sets the listing's greatest
// name before the cursor's record.
bool named_earlier(sector_cache& cache, const iso_volume& volume, const dir_cursor& cursor,
                   const char* name, listing_state& listing) {
    dir_cursor earlier = {cursor.block, cursor.size, 0, 0};
    dir_entry entry;
    bool repeated = false;
    for (uint8_t at = 0; at < dosabi::FCB_NAME_SIZE; ++at) {
        listing.greatest[at] = 0;
    }
    while (next_named_record(cache, volume, &earlier, &entry) == dosabi::DOS_OK &&
           earlier.record < cursor.record) {
        repeated = repeated || same_name(entry.name, name);
        copy_greater(entry.name, listing.greatest);
    }
    return repeated;
}

bool stopped_at(const listing_state& listing, const iso_volume& volume, uint32_t block,
                uint32_t record_offset) {
    return listing.offset == record_offset && listing.offset != 0 && listing.volume == &volume &&
           listing.block == block;
}

// The state of the listing that stopped at that record offset of the
// cursor's folder, or else the least recently used one, to take over.
listing_state& listing_for(const iso_volume& volume, const dir_cursor& cursor,
                           uint32_t record_offset) {
    listing_state* oldest = &listings[0];
    for (listing_state& listing : listings) {
        if (stopped_at(listing, volume, cursor.block, record_offset)) {
            return listing;
        }
        if (static_cast<uint16_t>(listing_clock - listing.used) >
            static_cast<uint16_t>(listing_clock - oldest->used)) {
            oldest = &listing;
        }
    }
    return *oldest;
}

// Whether an earlier record gives the entry's name. A listing that goes on
// from where it stopped compares with the greatest name before it first,
// and looks at the earlier records only when that does not settle it.
bool repeats_a_name(sector_cache& cache, const iso_volume& volume, const dir_cursor& cursor,
                    uint32_t record_offset, const char* name) {
    listing_state& listing = listing_for(volume, cursor, record_offset);
    const bool goes_on = stopped_at(listing, volume, cursor.block, record_offset);
    bool repeated = false;
    if (!goes_on || !greater_name(name, listing.greatest)) {
        repeated = named_earlier(cache, volume, cursor, name, listing);
    }
    copy_greater(name, listing.greatest);
    listing.volume = &volume;
    listing.block = cursor.block;
    listing.offset = cursor.offset;
    listing.used = ++listing_clock;
    return repeated;
}

}  // namespace

uint16_t next_entry(sector_cache& cache, const iso_volume& volume, dir_cursor* cursor,
                    dir_entry* entry) {
    uint16_t result;
    uint32_t from = cursor->offset;
    while ((result = next_named_record(cache, volume, cursor, entry)) == dosabi::DOS_OK) {
        const bool repeated = repeats_a_name(cache, volume, *cursor, from, entry->name);
        from = cursor->offset;
        if (is_link(*entry) || !repeated) {
            return dosabi::DOS_OK;
        }
    }
    return result;
}

namespace {

// Looks for the entry of that 11-byte name in a folder.
uint16_t find_in_directory(sector_cache& cache, const iso_volume& volume,
                           const dir_entry& directory, const char* name, dir_entry* entry,
                           dir_cursor& cursor) {
    uint16_t result = open_folder(cache, volume, directory.layout.block, &cursor);
    while (result == dosabi::DOS_OK &&
           (result = next_named_record(cache, volume, &cursor, entry)) == dosabi::DOS_OK) {
        if (same_name(entry->name, name)) {
            return dosabi::DOS_OK;
        }
    }
    return result == dosabi::DOS_ERROR_NO_MORE_FILES ? dosabi::DOS_ERROR_FILE_NOT_FOUND : result;
}

void root_entry(const iso_volume& volume, dir_entry* entry) {
    copy_name(SELF_NAME, entry->name);
    entry->attributes = dosabi::FILE_ATTRIBUTE_DIRECTORY;
    entry->dos_time = 0;
    entry->dos_date = 0;
    entry->layout = {volume.root_block, 0, 0};
    entry->size = 0;
}

// The folders a path passes through, from the root on: each "\NAME" takes
// two characters at least, so FOLDER_PATH_LIMIT bounds their number.
struct folder_chain {
    uint32_t block[FOLDER_PATH_LIMIT / 2 + 1];
    uint8_t count;
};

// Adds the folder; false when the path has passed it already.
bool enter_folder(folder_chain& chain, uint32_t block) {
    for (uint8_t at = 0; at < chain.count; ++at) {
        if (chain.block[at] == block) {
            return false;
        }
    }
    chain.block[chain.count++] = block;
    return true;
}

}  // namespace

uint16_t find_path(sector_cache& cache, const iso_volume& volume, const char* path,
                   dir_entry* entry, dir_cursor* where) {
    const char* start = path;
    dir_cursor cursor = {0, 0, 0, 0};  // the root has no record in a folder
    root_entry(volume, entry);
    folder_chain chain = {{volume.root_block}, 1};
    while (*path == PATH_SEPARATOR) {
        ++path;
    }
    while (*path != 0) {
        uint8_t length = 0;
        while (path[length] != 0 && path[length] != PATH_SEPARATOR) {
            ++length;
        }
        const bool last = path[length] == 0 || path[length + 1] == 0;
        char name[dosabi::FCB_NAME_SIZE];
        if ((entry->attributes & dosabi::FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return dosabi::DOS_ERROR_PATH_NOT_FOUND;
        }
        dir_entry directory = *entry;
        const uint16_t result =
            dosabi::pattern_to_fcb(path, length, name)
                ? find_in_directory(cache, volume, directory, name, entry, cursor)
                : dosabi::DOS_ERROR_FILE_NOT_FOUND;
        if (result != dosabi::DOS_OK) {
            return result == dosabi::DOS_ERROR_FILE_NOT_FOUND && !last
                       ? dosabi::DOS_ERROR_PATH_NOT_FOUND
                       : result;
        }
        path += length;
        const bool folder = (entry->attributes & dosabi::FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folder &&
            (path - start > FOLDER_PATH_LIMIT || !enter_folder(chain, entry->layout.block))) {
            return dosabi::DOS_ERROR_PATH_NOT_FOUND;
        }
        while (*path == PATH_SEPARATOR) {
            ++path;
        }
    }
    if (where != nullptr) {
        *where = cursor;
    }
    return dosabi::DOS_OK;
}

}  // namespace cdx
