// Memory outside the program's own segment: the DOS structures a resident
// program works on (the list of lists, the swappable data area, the system
// file table, the current directory structures) and the caller's buffers.
//
// A far address is a real-mode segment:offset pair. Under DOS the reads and
// writes reach the machine's memory; on the host they reach a conventional
// memory of its own that tests fill with the structures DOS would hold.
#pragma once

#include <cstdint>

namespace pc {

using far_address = uint32_t;  // segment in the high word, offset in the low

constexpr far_address make_far(uint16_t segment, uint16_t offset) {
    return far_address(segment) << 16 | offset;
}
constexpr uint16_t far_segment(far_address address) {
    return uint16_t(address >> 16);
}
constexpr uint16_t far_offset(far_address address) {
    return uint16_t(address);
}

// The address bytes further on, normalised so that the offset stays below
// 16 and a following access of up to 64 KB never wraps inside the segment.
constexpr far_address far_add(far_address address, uint32_t bytes) {
    uint32_t linear = (uint32_t(far_segment(address)) << 4) + far_offset(address) + bytes;
    return make_far(uint16_t(linear >> 4), uint16_t(linear & 0xF));
}

void far_read(far_address from, void* to, uint16_t length);
void far_write(far_address to, const void* from, uint16_t length);

// Little-endian fields, as DOS keeps them.
inline uint8_t far_read8(far_address from) {
    uint8_t value;
    far_read(from, &value, 1);
    return value;
}
inline uint16_t far_read16(far_address from) {
    uint8_t bytes[2];
    far_read(from, bytes, 2);
    return uint16_t(bytes[0] | bytes[1] << 8);
}
inline uint32_t far_read32(far_address from) {
    return far_read16(from) | uint32_t(far_read16(far_add(from, 2))) << 16;
}
inline void far_write8(far_address to, uint8_t value) {
    far_write(to, &value, 1);
}
inline void far_write16(far_address to, uint16_t value) {
    uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    far_write(to, bytes, 2);
}
inline void far_write32(far_address to, uint32_t value) {
    far_write16(to, uint16_t(value));
    far_write16(far_add(to, 2), uint16_t(value >> 16));
}

}  // namespace pc
