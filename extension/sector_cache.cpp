// The sector cache: least recently used buffers over the drive's reads.
#include "extension/sector_cache.h"

#include "pc/resident.h"

namespace cdx {

void cache_init(sector_cache& cache, const sector_device* device, const cache_memory& memory) {
    cache.device = device;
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

// The buffer that holds the sector, or CACHE_BUFFERS_MAX.
// Out of line: the resident code counts every byte.
__attribute__((noinline)) static uint8_t find_buffer(const sector_cache& cache, uint32_t sector) {
    for (uint8_t at = 0; at < cache.count; ++at) {
        if (cache.slots[at].valid && cache.slots[at].sector == sector) {
            return at;
        }
    }
    return CACHE_BUFFERS_MAX;
}

// How long ago the buffer was used, an empty one the longest. Ages are
// counted from now, so the wrap of the clock does no harm.
static uint16_t age_of(const sector_cache& cache, uint8_t at) {
    const cache_slot& slot = cache.slots[at];
    return slot.valid ? uint16_t(cache.clock - slot.last_use) : UINT16_MAX;
}

// The first of `run` buffers side by side (1 to count) whose newest use is
// the oldest, empty ones first: where new sectors cost the cache least.
static uint8_t oldest_run(const sector_cache& cache, uint8_t run) {
    uint8_t best = 0;
    uint16_t best_age = 0;
    for (uint8_t first = 0; first + run <= cache.count; ++first) {
        uint16_t newest = UINT16_MAX;
        for (uint8_t at = first; at < first + run; ++at) {
            uint16_t age = age_of(cache, at);
            newest = age < newest ? age : newest;
        }
        if (first == 0 || newest > best_age) {
            best = first;
            best_age = newest;
        }
    }
    return best;
}

// Reads `count` sectors (1 to the cache's buffers) from `first` on into
// the oldest run of buffers with one drive read: the run's first buffer,
// or CACHE_BUFFERS_MAX with the drive's error in *error. No other buffer
// keeps a sector of the run beside it, and after an error none claims one.
static uint8_t read_run(sector_cache& cache, uint32_t first, uint8_t count, uint16_t* error) {
    const uint8_t run = oldest_run(cache, count);
    for (uint8_t at = 0; at < cache.count; ++at) {
        cache_slot& slot = cache.slots[at];
        if (uint8_t(at - run) < count || slot.sector - first < count) {
            slot.valid = false;
        }
    }
    *error = device_read(cache, first, count,
                         pc::far_address_of(cache.buffers + uint16_t(run) * SECTOR_SIZE));
    if (*error != 0) {
        return CACHE_BUFFERS_MAX;
    }
    ++cache.clock;
    for (uint8_t at = 0; at < count; ++at) {
        cache.slots[run + at] = cache_slot{first + at, cache.clock, true};
    }
    return run;
}

const uint8_t* cache_sector(sector_cache& cache, uint32_t sector, uint16_t* error) {
    *error = 0;
    uint8_t at = find_buffer(cache, sector);
    if (at == CACHE_BUFFERS_MAX) {
        at = read_run(cache, sector, 1, error);
        if (at == CACHE_BUFFERS_MAX) {
            return nullptr;
        }
    }
    cache.slots[at].last_use = ++cache.clock;
    return cache.buffers + uint16_t(at) * SECTOR_SIZE;
}

bool cache_holds(const sector_cache& cache, uint32_t sector) {
    return find_buffer(cache, sector) != CACHE_BUFFERS_MAX;
}

uint16_t cache_read_ahead(sector_cache& cache, uint32_t first, uint8_t count) {
    uint16_t error;
    read_run(cache, first, count < cache.count ? count : cache.count, &error);
    return error;
}

}  // namespace cdx
