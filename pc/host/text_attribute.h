// The bits of a text-mode attribute byte, as the terminal and the screenshot
// renderer read them: bits 0-2 foreground, bit 3 bright, bits 4-6
// background, bit 7 blink.
#pragma once

#include <cstdint>

namespace pc_host::detail {

constexpr uint8_t ATTRIBUTE_FOREGROUND = 0x07;
constexpr uint8_t ATTRIBUTE_BRIGHT = 0x08;
constexpr uint8_t ATTRIBUTE_BACKGROUND_SHIFT = 4;
constexpr uint8_t ATTRIBUTE_BACKGROUND = 0x07;
constexpr uint8_t ATTRIBUTE_BLINK = 0x80;

}  // namespace pc_host::detail
