// The primary volume descriptor: where the root directory lies, how big the
// volume is and what it is called.
#include "extension/iso9660.h"
#include "extension/iso_layout.h"

namespace cdx {

namespace {

bool is_descriptor(const uint8_t* sector) {
    for (uint8_t at = 0; at < iso::DESCRIPTOR_ID_SIZE; ++at) {
        if (sector[iso::DESCRIPTOR_ID + at] != static_cast<uint8_t>(iso::STANDARD_ID[at])) {
            return false;
        }
    }
    return sector[iso::DESCRIPTOR_VERSION] == iso::VERSION_ONE;
}

// The volume identifier as DOS shows a label: its first 11 characters,
// trailing blanks dropped.
void copy_label(const uint8_t* sector, char* label) {
    uint8_t used = 0;
    for (uint8_t at = 0; at < LABEL_SIZE; ++at) {
        label[at] = static_cast<char>(sector[iso::VOLUME_ID + at]);
        if (label[at] != ' ') {
            used = static_cast<uint8_t>(at + 1);
        }
    }
    label[used] = 0;
}

// The power of 2 of a logical block size the standard allows (512, 1024 or
// 2048 bytes), 0 for any other.
uint8_t block_shift_of(uint16_t block_size) {
    for (uint8_t shift = SMALLEST_BLOCK_SHIFT; shift <= SECTOR_SHIFT; ++shift) {
        if (block_size == static_cast<uint16_t>(1) << shift) {
            return shift;
        }
    }
    return 0;
}

// The fields of a primary descriptor, each checked against its twin copy.
// A volume space size that does not hold the root (0 on some discs) says
// nothing of the volume's end: then only the largest volume served bounds
// the extents, and the drive refuses what lies past the disc.
uint16_t decode_primary(const uint8_t* sector, iso_volume* volume) {
    uint16_t block_size;
    uint32_t root_extent;
    uint32_t root_size;
    const uint8_t* root = sector + iso::ROOT_RECORD;
    if (!iso::both_orders32(sector + iso::VOLUME_SPACE_SIZE, &volume->blocks) ||
        !iso::both_orders16(sector + iso::LOGICAL_BLOCK_SIZE, &block_size) ||
        !iso::both_orders32(root + iso::RECORD_EXTENT, &root_extent) ||
        !iso::both_orders32(root + iso::RECORD_DATA_LENGTH, &root_size)) {
        return dosabi::DOS_ERROR_UNKNOWN_MEDIA;
    }
    volume->block_shift = block_shift_of(block_size);
    volume->root_block = root_extent + root[iso::RECORD_EAR_LENGTH];
    if (volume->block_shift == 0 || volume->blocks > VOLUME_BLOCKS_LIMIT ||
        (root[iso::RECORD_FLAGS] & iso::FLAG_DIRECTORY) == 0 || root_size == 0 ||
        volume->root_block < root_extent || volume->root_block >= VOLUME_BLOCKS_LIMIT) {
        return dosabi::DOS_ERROR_UNKNOWN_MEDIA;
    }
    if (!extent_in_volume(*volume, volume->root_block, root_size)) {
        volume->blocks = VOLUME_BLOCKS_LIMIT;
    }
    const uint8_t per_sector_shift = static_cast<uint8_t>(SECTOR_SHIFT - volume->block_shift);
    uint32_t partial =
        (volume->blocks & ((static_cast<uint32_t>(1) << per_sector_shift) - 1)) != 0 ? 1 : 0;
    volume->sectors = (volume->blocks >> per_sector_shift) + partial;
    copy_label(sector, volume->label);
    return dosabi::DOS_OK;
}

}  // namespace

// The descriptor set runs from sector 16 to its terminator; the standard
// sets no number of descriptors before the primary one. A sector that is no
// descriptor ends the search, and so does the disc's end (a read error).
uint16_t read_volume(sector_cache& cache, iso_volume* volume) {
    forget_listing();
    for (uint32_t index = FIRST_DESCRIPTOR_SECTOR; index < VOLUME_BLOCKS_LIMIT; ++index) {
        uint16_t error;
        const uint8_t* sector = cache_sector(cache, index, &error);
        if (sector == nullptr) {
            return error;
        }
        if (!is_descriptor(sector) || sector[iso::DESCRIPTOR_TYPE] == iso::TYPE_TERMINATOR) {
            return dosabi::DOS_ERROR_UNKNOWN_MEDIA;
        }
        if (sector[iso::DESCRIPTOR_TYPE] == iso::TYPE_PRIMARY) {
            volume->descriptor_sector = index;
            return decode_primary(sector, volume);
        }
    }
    return dosabi::DOS_ERROR_UNKNOWN_MEDIA;
}

disc_place place_of(const iso_volume& volume, uint32_t block, uint32_t offset) {
    const uint8_t per_sector_shift = static_cast<uint8_t>(SECTOR_SHIFT - volume.block_shift);
    const uint32_t block_in_sector = block & ((static_cast<uint32_t>(1) << per_sector_shift) - 1);
    // Summed in pieces, so that an offset near 4 GB does not wrap.
    const uint32_t in_sector =
        (block_in_sector << volume.block_shift) + (offset & (SECTOR_SIZE - 1));
    disc_place place;
    place.sector =
        (block >> per_sector_shift) + (offset >> SECTOR_SHIFT) + (in_sector >> SECTOR_SHIFT);
    place.in_sector = static_cast<uint16_t>(in_sector & (SECTOR_SIZE - 1));
    return place;
}

disc_place file_place(const iso_volume& volume, const file_layout& file, uint32_t position,
                      uint32_t* contiguous) {
    if (file.unit == 0) {
        *contiguous = ~static_cast<uint32_t>(0) - position;
        return place_of(volume, file.block, position);
    }
    const uint32_t block = position >> volume.block_shift;
    const uint32_t in_block = position & ((static_cast<uint32_t>(1) << volume.block_shift) - 1);
    const uint32_t unit_index = block / file.unit;
    const uint32_t in_unit = block % file.unit;
    *contiguous = ((file.unit - in_unit) << volume.block_shift) - in_block;
    const uint32_t stride = static_cast<uint32_t>(file.unit) + file.gap;
    return place_of(volume, file.block + unit_index * stride + in_unit, in_block);
}

}  // namespace cdx
