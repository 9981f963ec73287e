// The byte order of packet fields and of the data the emulated drive
// replies with: the most significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc_host::detail {

constexpr unsigned BIG_ENDIAN_BYTE_BITS = 8;

// The count bytes at bytes (at most 4) as one number.
inline uint32_t read_big_endian(const uint8_t* bytes, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = value << BIG_ENDIAN_BYTE_BITS | bytes[i];
    }
    return value;
}

// value as count bytes (at most 4) from at.
inline void put_big_endian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (BIG_ENDIAN_BYTE_BITS * (count - 1 - i)));
    }
}

}  // namespace pc_host::detail
