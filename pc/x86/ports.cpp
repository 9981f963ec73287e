// I/O port instructions and the interrupt flag, shared by the backends that
// run on the processor itself (DOS in real mode, the bare 32-bit kernel).
#include "pc/pc.h"

namespace pc {

uint8_t port_in8(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
    return value;
}

uint16_t port_in16(uint16_t port) {
    uint16_t value;
    asm volatile("inw %w1, %w0" : "=a"(value) : "Nd"(port));
    return value;
}

void port_out8(uint16_t port, uint8_t value) {
    asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
}

void port_out16(uint16_t port, uint16_t value) {
    asm volatile("outw %w0, %w1" : : "a"(value), "Nd"(port));
}

void port_in16_string(uint16_t port, uint16_t* destination, uint16_t count) {
    // The whole of ECX is loaded: the 32-bit kernel counts in ECX, real mode
    // in CX. ES = DS in both (the tiny model, the flat kernel), so ES:DI is
    // the destination.
    uint32_t words = count;
    asm volatile("cld\n\trep insw" : "+D"(destination), "+c"(words) : "d"(port) : "memory");
}

void port_in32_string_words(uint16_t port, uint16_t* destination, uint16_t count) {
    // ECX and EDI whole, as above; CF is the word shifted out, an odd one.
    uint32_t doublewords = count;
    asm volatile(
        "cld\n\t"
        "shrl $1, %%ecx\n\t"
        "rep insl\n\t"
        "jnc 1f\n\t"
        "insw\n"
        "1:"
        : "+D"(destination), "+c"(doublewords)
        : "d"(port)
        : "memory", "cc");
}

void disable_interrupts() {
    asm volatile("cli" : : : "memory");
}

void enable_interrupts() {
    asm volatile("sti" : : : "memory");
}

}  // namespace pc
