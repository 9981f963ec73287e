// Port I/O of the bare test kernel: the x86 in and out instructions.
#include "pc/pc.h"

namespace pc {

uint8_t port_in8(uint16_t port) {
    uint8_t value;
    asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

uint16_t port_in16(uint16_t port) {
    uint16_t value;
    asm volatile("inw %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void port_out8(uint16_t port, uint8_t value) {
    asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

void port_out16(uint16_t port, uint16_t value) {
    asm volatile("outw %0, %1" : : "a"(value), "Nd"(port));
}

void port_in16_string(uint16_t port, uint16_t* destination, uint16_t count) {
    uint32_t words = count;
    asm volatile("cld\n\trep insw" : "+D"(destination), "+c"(words) : "d"(port) : "memory");
}

}  // namespace pc
