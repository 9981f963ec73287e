// Little-endian fields of the DOS structures in conventional memory, read
// and written one at a time through the machine's far copies.
#pragma once

#include <cstdint>

#include "pc/byte_order.h"
#include "pc/pc.h"

namespace dosabi {

inline uint8_t far_read8(pc::far_address from) {
    uint8_t value;
    pc::far_copy_in(from, &value, 1);
    return value;
}
inline uint16_t far_read16(pc::far_address from) {
    uint8_t bytes[2];
    pc::far_copy_in(from, bytes, 2);
    return pc::load_le16(bytes);
}
inline uint32_t far_read32(pc::far_address from) {
    return far_read16(from) | uint32_t(far_read16(pc::far_advance(from, 2))) << 16;
}
inline void far_write8(pc::far_address to, uint8_t value) {
    pc::far_copy_out(to, &value, 1);
}
inline void far_write16(pc::far_address to, uint16_t value) {
    uint8_t bytes[2];
    pc::store_le16(bytes, value);
    pc::far_copy_out(to, bytes, 2);
}
inline void far_write32(pc::far_address to, uint32_t value) {
    far_write16(to, uint16_t(value));
    far_write16(pc::far_advance(to, 2), uint16_t(value >> 16));
}

}  // namespace dosabi
