// Keyboard: the DOS console functions behind the prompts.
#include "console/keyboard.h"

#include "pc/pc.h"

namespace console {

namespace {
constexpr uint8_t LOWER_A = 'a';
constexpr uint8_t LOWER_Z = 'z';
constexpr uint8_t CASE_OFFSET = 'a' - 'A';
}  // namespace

uint8_t read_key() {
    return pc::dos_read_key();
}

bool key_waiting() {
    return pc::dos_key_waiting();
}

void echo_key(uint8_t c) {
    pc::dos_direct_output(c);
}

uint8_t to_upper_ascii(uint8_t c) {
    if (c >= LOWER_A && c <= LOWER_Z) {
        return static_cast<uint8_t>(c - CASE_OFFSET);
    }
    return c;
}

}  // namespace console
