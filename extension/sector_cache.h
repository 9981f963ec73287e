// The sector cache: a few 2048-byte buffers in front of the CD-ROM drive,
// so that directory sectors and the volume descriptor are read once.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace cdx {

constexpr uint16_t SECTOR_SIZE = 2048;
constexpr uint8_t SECTOR_SHIFT = 11;  // bytes to sectors

// Sector buffers the /M: option may ask for. The buffers share the
// program's 64 KB segment with the resident code, which sets the top.
constexpr uint8_t CACHE_BUFFERS_MIN = 1;
constexpr uint8_t CACHE_BUFFERS_MAX = 24;
constexpr uint8_t CACHE_BUFFERS_DEFAULT = 8;

// The drive as the cache sees it: reads of whole sectors into memory at a
// far address (a cache buffer, or straight into the caller's), and the
// medium-changed question. Reads answer 0 or a DOS error code. Each call
// gets the handle the cache was set up with, the device's own context (for
// the extension, the served drive whose driver answers).
struct sector_device {
    uint16_t (*read)(void* handle, uint32_t sector, uint16_t count, pc::far_address buffer);
    // True when the drive reports a new medium since the last question.
    bool (*medium_changed)(void* handle);
};

// What the cache knows of one buffer.
struct cache_slot {
    uint32_t sector;
    uint16_t last_use;
    bool valid;
};

struct sector_cache {
    const sector_device* device;
    void* handle;       // handed to each of the device's calls
    uint8_t* buffers;   // count * SECTOR_SIZE bytes, where the drive reaches them too
    cache_slot* slots;  // count of them, one per buffer
    uint8_t count;
    uint16_t clock;  // bumped on every use, for the least recently used
};

// The memory of a cache of `count` buffers: the buffers' bytes and their
// slots, which the caller lays out (each drive has a cache of its own).
struct cache_memory {
    uint8_t* buffers;  // in the program's memory (pc::far_address_of reaches them)
    cache_slot* slots;
    uint8_t count;
};

void cache_init(sector_cache& cache, const sector_device* device, void* handle,
                const cache_memory& memory);

// The cache's device, called with its handle.
inline uint16_t device_read(const sector_cache& cache, uint32_t sector, uint16_t count,
                            pc::far_address buffer) {
    return cache.device->read(cache.handle, sector, count, buffer);
}
inline bool device_medium_changed(const sector_cache& cache) {
    return cache.device->medium_changed(cache.handle);
}

// Forgets every buffer (after a change of medium).
void cache_drop(sector_cache& cache);

// The sector's bytes, from a buffer or read into the least recently used
// one; nullptr when the drive fails, with its DOS error in *error.
const uint8_t* cache_sector(sector_cache& cache, uint32_t sector, uint16_t* error);

}  // namespace cdx
