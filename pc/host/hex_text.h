// A byte as two upper-case hex digits, as the screen dump and the messages
// about settings show bytes.
#pragma once

#include <cstdint>
#include <string>

namespace pc_host::detail {

constexpr int NIBBLE_BITS = 4;
constexpr uint8_t LOW_NIBBLE = 0x0F;

inline void append_hex_byte(std::string* text, uint8_t byte) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    *text += DIGITS[byte >> NIBBLE_BITS];
    *text += DIGITS[byte & LOW_NIBBLE];
}

}  // namespace pc_host::detail
