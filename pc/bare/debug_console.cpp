// Standard output and the end of the program: QEMU's debug console at port
// E9h and its isa-debug-exit device.
#include "pc/bare/hardware.h"
#include "pc/bare/internal.h"
#include "pc/pc.h"

namespace pc {

void write_stdout(const char* data, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        port_out8(pc_bare::DEBUG_CONSOLE_PORT, static_cast<uint8_t>(data[i]));
    }
}

// DOS writes the character to standard output, which here is the debug
// console.
void dos_direct_output(uint8_t character) {
    port_out8(pc_bare::DEBUG_CONSOLE_PORT, character);
}

// A code above what QEMU's status can carry ends as the highest one, so no
// failure can come out as a success.
void end_process(uint8_t exit_code) {
    if (exit_code > pc_bare::DEBUG_EXIT_HIGHEST_CODE) {
        exit_code = pc_bare::DEBUG_EXIT_HIGHEST_CODE;
    }
    port_out8(pc_bare::DEBUG_EXIT_PORT, exit_code);
    // Only reached on a machine without the exit device: stop here.
    disable_interrupts();
    for (;;) {
        asm volatile("hlt");
    }
}

}  // namespace pc

namespace pc_bare::detail {

void debug_text(const char* text) {
    size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    pc::write_stdout(text, length);
}

void debug_hex(uint32_t value, unsigned digits) {
    constexpr unsigned BITS_PER_DIGIT = 4;
    char text[8];
    if (digits > sizeof(text)) {
        digits = sizeof(text);
    }
    for (unsigned i = 0; i < digits; ++i) {
        const unsigned nibble = (value >> (BITS_PER_DIGIT * (digits - 1 - i))) & 0xF;
        text[i] = static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10);
    }
    pc::write_stdout(text, digits);
}

}  // namespace pc_bare::detail
