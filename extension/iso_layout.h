// Byte offsets of the ISO 9660 structures the reader decodes (ECMA-119
// 8.4 and 9.1). Numbers recorded "both-byte orders" hold the little-endian
// copy at the offset and the big-endian copy four (or two) bytes on.
#pragma once

#include <cstdint>

#include "pc/byte_order.h"

namespace cdx::iso {

// Volume descriptor.
constexpr uint16_t DESCRIPTOR_TYPE = 0;
constexpr uint16_t DESCRIPTOR_ID = 1;  // "CD001"
constexpr uint8_t DESCRIPTOR_ID_SIZE = 5;
constexpr uint16_t DESCRIPTOR_VERSION = 6;
constexpr uint16_t VOLUME_ID = 40;  // 32 a-characters
constexpr uint8_t VOLUME_ID_SIZE = 32;
constexpr uint16_t VOLUME_SPACE_SIZE = 80;    // both orders, 32 bits
constexpr uint16_t LOGICAL_BLOCK_SIZE = 128;  // both orders, 16 bits
constexpr uint16_t ROOT_RECORD = 156;         // the root's directory record

constexpr uint8_t TYPE_PRIMARY = 1;
constexpr uint8_t TYPE_TERMINATOR = 255;
constexpr uint8_t VERSION_ONE = 1;
constexpr char STANDARD_ID[] = "CD001";

// Directory record.
constexpr uint8_t RECORD_LENGTH = 0;
constexpr uint8_t RECORD_EAR_LENGTH = 1;    // logical blocks of extended attributes first
constexpr uint8_t RECORD_EXTENT = 2;        // both orders, 32 bits
constexpr uint8_t RECORD_DATA_LENGTH = 10;  // both orders, 32 bits
constexpr uint8_t RECORD_DATE = 18;         // 7 bytes: years since 1900, month, day, h, m, s, zone
constexpr uint8_t RECORD_FLAGS = 25;
constexpr uint8_t RECORD_FILE_UNIT = 26;       // logical blocks per file unit, 0: contiguous
constexpr uint8_t RECORD_INTERLEAVE_GAP = 27;  // logical blocks between file units
constexpr uint8_t RECORD_ID_LENGTH = 32;
constexpr uint8_t RECORD_ID = 33;
constexpr uint8_t RECORD_MIN_LENGTH = 34;  // the fixed part and a one-byte identifier

constexpr uint8_t FLAG_HIDDEN = 0x01;  // "existence": not to be shown
constexpr uint8_t FLAG_DIRECTORY = 0x02;
constexpr uint8_t FLAG_ASSOCIATED = 0x04;

constexpr uint8_t ID_SELF = 0x00;         // the "." record
constexpr uint8_t ID_PARENT = 0x01;       // the ".." record
constexpr uint8_t ID_VERSION_MARK = ';';  // "NAME.EXT;1": the file's version follows
constexpr uint8_t ID_EXTENSION_DOT = '.';

// The recording date's fields.
constexpr uint8_t DATE_YEAR = 0;
constexpr uint8_t DATE_MONTH = 1;
constexpr uint8_t DATE_DAY = 2;
constexpr uint8_t DATE_HOUR = 3;
constexpr uint8_t DATE_MINUTE = 4;
constexpr uint8_t DATE_SECOND = 5;

// A both-orders number whose two copies agree; false for a damaged one.
inline bool both_orders32(const uint8_t* at, uint32_t* value) {
    *value = pc::load_le32(at);
    return *value == pc::load_be32(at + 4);
}
inline bool both_orders16(const uint8_t* at, uint16_t* value) {
    *value = pc::load_le16(at);
    return *value == pc::load_be16(at + 2);
}

}  // namespace cdx::iso
