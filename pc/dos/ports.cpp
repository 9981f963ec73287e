// I/O port instructions and the interrupt flag.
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
    // ES = DS in the tiny model, so ES:DI is the destination's offset.
    asm volatile("rep insw" : "+D"(destination), "+c"(count) : "d"(port) : "memory");
}

void disable_interrupts() {
    asm volatile("cli" : : : "memory");
}

void enable_interrupts() {
    asm volatile("sti" : : : "memory");
}

}  // namespace pc
