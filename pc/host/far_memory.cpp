// The host's conventional memory: 1 MB and the 64 KB above it that a
// segment:offset pair can reach, for the DOS structures tests lay out.
#include "pc/far_memory.h"

#include <cstring>

#include "pc/host/conventional_memory.h"

namespace {

constexpr uint32_t REACHABLE_BYTES = 0x10FFF0;

uint32_t linear(pc::far_address address) {
    return ((uint32_t(pc::far_segment(address)) << 4) + pc::far_offset(address)) % REACHABLE_BYTES;
}

}  // namespace

namespace pc {

void far_read(far_address from, void* to, uint16_t length) {
    uint8_t* memory = pc_host::conventional_memory();
    auto* out = static_cast<uint8_t*>(to);
    for (uint16_t at = 0; at < length; ++at) {
        out[at] = memory[linear(far_add(from, at))];
    }
}

void far_write(far_address to, const void* from, uint16_t length) {
    uint8_t* memory = pc_host::conventional_memory();
    const auto* in = static_cast<const uint8_t*>(from);
    for (uint16_t at = 0; at < length; ++at) {
        memory[linear(far_add(to, at))] = in[at];
    }
}

}  // namespace pc

namespace pc_host {

uint8_t* conventional_memory() {
    static uint8_t memory[REACHABLE_BYTES];
    return memory;
}

void clear_conventional_memory() {
    std::memset(conventional_memory(), 0, REACHABLE_BYTES);
}

}  // namespace pc_host
