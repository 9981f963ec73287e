// Numbers kept byte by byte: little-endian, as DOS's structures and the
// CD-ROM driver interface hold them, and big-endian, as ATAPI packets and
// ISO 9660's second copies do. They live beneath every folder that packs
// such bytes (the atapi library and console sit side by side above pc/,
// the driver, the extension and the player above both), so each may use
// the one set.
#pragma once

#include <cstdint>

namespace pc {

inline uint16_t load_le16(const uint8_t* at) {
    return uint16_t(at[0] | at[1] << 8);
}
inline uint32_t load_le32(const uint8_t* at) {
    return load_le16(at) | uint32_t(load_le16(at + 2)) << 16;
}
inline uint16_t load_be16(const uint8_t* at) {
    return uint16_t(at[0] << 8 | at[1]);
}
inline uint32_t load_be32(const uint8_t* at) {
    return uint32_t(load_be16(at)) << 16 | load_be16(at + 2);
}
inline void store_le16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}
inline void store_le32(uint8_t* at, uint32_t value) {
    store_le16(at, uint16_t(value));
    store_le16(at + 2, uint16_t(value >> 16));
}
inline void store_be16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value >> 8);
    at[1] = uint8_t(value);
}
inline void store_be32(uint8_t* at, uint32_t value) {
    store_be16(at, uint16_t(value >> 16));
    store_be16(at + 2, uint16_t(value));
}

}  // namespace pc
