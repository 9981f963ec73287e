// The sector cache: least recently used buffers over the drive's reads.
#include "extension/sector_cache.h"

namespace cdx {

void cache_init(sector_cache& cache, const sector_device* device, uint8_t* buffers,
                pc::far_address buffers_far, uint8_t count) {
    cache.device = device;
    cache.buffers = buffers;
    cache.buffers_far = buffers_far;
    cache.count = count;
    cache_drop(cache);
}

void cache_drop(sector_cache& cache) {
    cache.clock = 0;
    for (uint8_t at = 0; at < CACHE_BUFFERS_MAX; ++at) {
        cache.valid[at] = false;
        cache.last_use[at] = 0;
    }
}

// The buffer that holds the sector, or CACHE_BUFFERS_MAX.
static uint8_t find_buffer(const sector_cache& cache, uint32_t sector) {
    for (uint8_t at = 0; at < cache.count; ++at) {
        if (cache.valid[at] && cache.sector[at] == sector) {
            return at;
        }
    }
    return CACHE_BUFFERS_MAX;
}

// An empty buffer, else the least recently used one.
static uint8_t victim_buffer(const sector_cache& cache) {
    uint8_t oldest = 0;
    for (uint8_t at = 0; at < cache.count; ++at) {
        if (!cache.valid[at]) {
            return at;
        }
        // Ages are counted from now, so the wrap of the clock does no harm.
        if (uint16_t(cache.clock - cache.last_use[at]) >
            uint16_t(cache.clock - cache.last_use[oldest])) {
            oldest = at;
        }
    }
    return oldest;
}

const uint8_t* cache_sector(sector_cache& cache, uint32_t sector, uint16_t* error) {
    uint8_t at = find_buffer(cache, sector);
    if (at == CACHE_BUFFERS_MAX) {
        at = victim_buffer(cache);
        cache.valid[at] = false;
        *error = cache.device->read(sector, 1,
                                    pc::far_advance(cache.buffers_far, uint32_t(at) * SECTOR_SIZE));
        if (*error != 0) {
            return nullptr;
        }
        cache.sector[at] = sector;
        cache.valid[at] = true;
    }
    cache.last_use[at] = ++cache.clock;
    *error = 0;
    return cache.buffers + uint16_t(at) * SECTOR_SIZE;
}

}  // namespace cdx
