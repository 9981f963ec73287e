// The sector cache: least recently used buffers over the drive's reads.
#include "extension/sector_cache.h"

#include "pc/resident.h"

namespace cdx {

void cache_init(sector_cache& cache, const sector_device* device, void* handle,
                const cache_memory& memory) {
    cache.device = device;
    cache.handle = handle;
    cache.buffers = memory.buffers;
    cache.slots = memory.slots;
    cache.count = memory.count;
    cache_drop(cache);
}

void cache_drop(sector_cache& cache) {
    cache.clock = 0;
    for (uint8_t at = 0; at < cache.count; ++at) {
        cache.slots[at].valid = false;
        cache.slots[at].last_use = 0;
    }
}

namespace {

// The buffer that holds the sector, or CACHE_BUFFERS_MAX.
uint8_t find_buffer(const sector_cache& cache, uint32_t sector) {
    for (uint8_t at = 0; at < cache.count; ++at) {
        if (cache.slots[at].valid && cache.slots[at].sector == sector) {
            return at;
        }
    }
    return CACHE_BUFFERS_MAX;
}

// An empty buffer, else the least recently used one.
uint8_t victim_buffer(const sector_cache& cache) {
    uint8_t oldest = 0;
    for (uint8_t at = 0; at < cache.count; ++at) {
        if (!cache.slots[at].valid) {
            return at;
        }
        // Ages are counted from now, so the wrap of the clock does no harm.
        if (static_cast<uint16_t>(cache.clock - cache.slots[at].last_use) >
            static_cast<uint16_t>(cache.clock - cache.slots[oldest].last_use)) {
            oldest = at;
        }
    }
    return oldest;
}

}  // namespace

const uint8_t* cache_sector(sector_cache& cache, uint32_t sector, uint16_t* error) {
    uint8_t at = find_buffer(cache, sector);
    if (at == CACHE_BUFFERS_MAX) {
        at = victim_buffer(cache);
        cache_slot& slot = cache.slots[at];
        slot.valid = false;
        *error = device_read(
            cache, sector, 1,
            pc::far_address_of(cache.buffers + static_cast<uint16_t>(at) * SECTOR_SIZE));
        if (*error != 0) {
            return nullptr;
        }
        slot.sector = sector;
        slot.valid = true;
    }
    cache.slots[at].last_use = ++cache.clock;
    *error = 0;
    return cache.buffers + static_cast<uint16_t>(at) * SECTOR_SIZE;
}

}  // namespace cdx
