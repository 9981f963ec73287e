// The conventional memory of the virtual PC: the bytes a real-mode
// segment:offset reaches, for the DOS structures a driver is handed.
#include <cstring>
#include <vector>

#include "pc/host/internal.h"
#include "pc/host/machine.h"
#include "pc/pc.h"

namespace pc_host {

namespace {

std::vector<uint8_t>& memory() {
    static std::vector<uint8_t> bytes(pc::CONVENTIONAL_MEMORY_BYTES, 0);
    return bytes;
}

// A copy stays within its segment: the offset wraps at 64 KB as a 16-bit
// SI or DI does.
uint32_t linear_of(pc::far_address address, uint32_t index) {
    const uint32_t segment_base = static_cast<uint32_t>(pc::far_segment(address)) << 4;
    return segment_base + static_cast<uint16_t>(pc::far_offset(address) + index);
}

}  // namespace

uint8_t* conventional_memory() {
    return memory().data();
}

namespace detail {

void reset_conventional_memory() {
    std::memset(memory().data(), 0, memory().size());
}

}  // namespace detail

}  // namespace pc_host

namespace pc {

void far_copy_in(far_address source, void* destination, uint16_t length) {
    auto* to = static_cast<uint8_t*>(destination);
    for (uint32_t i = 0; i < length; ++i) {
        to[i] = pc_host::conventional_memory()[pc_host::linear_of(source, i)];
    }
}

void far_copy_out(far_address destination, const void* source, uint16_t length) {
    const auto* from = static_cast<const uint8_t*>(source);
    for (uint32_t i = 0; i < length; ++i) {
        pc_host::conventional_memory()[pc_host::linear_of(destination, i)] = from[i];
    }
}

}  // namespace pc
