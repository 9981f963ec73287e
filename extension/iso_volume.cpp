// The primary volume descriptor: where the root directory lies, how big the
// volume is and what it is called.
#include "extension/iso9660.h"
#include "extension/iso_layout.h"

namespace cdx {

static bool is_descriptor(const uint8_t* sector) {
    for (uint8_t at = 0; at < iso::DESCRIPTOR_ID_SIZE; ++at) {
        if (sector[iso::DESCRIPTOR_ID + at] != uint8_t(iso::STANDARD_ID[at])) {
            return false;
        }
    }
    return sector[iso::DESCRIPTOR_VERSION] == iso::VERSION_ONE;
}

// The volume identifier as DOS shows a label: its first 11 characters,
// trailing blanks dropped.
static void copy_label(const uint8_t* sector, char* label) {
    uint8_t used = 0;
    for (uint8_t at = 0; at < LABEL_SIZE; ++at) {
        label[at] = char(sector[iso::VOLUME_ID + at]);
        if (label[at] != ' ') {
            used = uint8_t(at + 1);
        }
    }
    label[used] = 0;
}

// The fields of a primary descriptor, each checked against its twin copy
// and against the volume's size.
static uint16_t decode_primary(const uint8_t* sector, iso_volume* volume) {
    uint16_t block_size;
    const uint8_t* root = sector + iso::ROOT_RECORD;
    uint8_t root_flags = root[iso::RECORD_FLAGS];
    if (!iso::both_orders32(sector + iso::VOLUME_SPACE_SIZE, &volume->sectors) ||
        !iso::both_orders16(sector + iso::LOGICAL_BLOCK_SIZE, &block_size) ||
        !iso::both_orders32(root + iso::RECORD_EXTENT, &volume->root_sector) ||
        !iso::both_orders32(root + iso::RECORD_DATA_LENGTH, &volume->root_size)) {
        return DOS_UNKNOWN_MEDIA;
    }
    uint32_t root_sectors = (volume->root_size + SECTOR_SIZE - 1) >> SECTOR_SHIFT;
    if (block_size != SECTOR_SIZE || volume->sectors > VOLUME_SECTORS_LIMIT ||
        (root_flags & iso::FLAG_DIRECTORY) == 0 || root_sectors == 0 ||
        volume->root_sector >= volume->sectors ||
        root_sectors > volume->sectors - volume->root_sector) {
        return DOS_UNKNOWN_MEDIA;
    }
    copy_label(sector, volume->label);
    return pc::DOS_OK;
}

uint16_t read_volume(sector_cache& cache, iso_volume* volume) {
    for (uint8_t index = 0; index < DESCRIPTOR_SEARCH_LIMIT; ++index) {
        uint16_t error;
        const uint8_t* sector = cache_sector(cache, FIRST_DESCRIPTOR_SECTOR + index, &error);
        if (sector == nullptr) {
            return error;
        }
        if (!is_descriptor(sector) || sector[iso::DESCRIPTOR_TYPE] == iso::TYPE_TERMINATOR) {
            return DOS_UNKNOWN_MEDIA;
        }
        if (sector[iso::DESCRIPTOR_TYPE] == iso::TYPE_PRIMARY) {
            volume->descriptor_sector = FIRST_DESCRIPTOR_SECTOR + index;
            return decode_primary(sector, volume);
        }
    }
    return DOS_UNKNOWN_MEDIA;
}

}  // namespace cdx
