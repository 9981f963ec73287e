// Conventional memory in the flat 32-bit kernel: a segment:offset pair is
// the linear address segment x 16 + offset, reached directly.
#include "pc/pc.h"

namespace pc {

namespace {

uint8_t* bytes_at(far_address address) {
    return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(linear_address(address)));
}

}  // namespace

void far_copy_in(far_address source, void* destination, uint16_t length) {
    const uint8_t* from = bytes_at(source);
    auto* to = static_cast<uint8_t*>(destination);
    for (uint16_t i = 0; i < length; ++i) {
        to[i] = from[i];
    }
}

void far_copy_out(far_address destination, const void* source, uint16_t length) {
    const auto* from = static_cast<const uint8_t*>(source);
    uint8_t* to = bytes_at(destination);
    for (uint16_t i = 0; i < length; ++i) {
        to[i] = from[i];
    }
}

void port_in16_string_far(uint16_t port, far_address destination, uint16_t count) {
    // The destination is word-aligned wherever a caller reads whole sectors.
    port_in16_string(port, reinterpret_cast<uint16_t*>(bytes_at(destination)), count);
}

void port_in32_string_words_far(uint16_t port, far_address destination, uint16_t count) {
    port_in32_string_words(port, reinterpret_cast<uint16_t*>(bytes_at(destination)), count);
}

}  // namespace pc
