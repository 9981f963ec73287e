// Conventional memory outside our segment, reached through a segment
// register: copies in and out, and string input from a port into it.
//
// GCC assumes DS = ES = SS, so each routine puts back the segment register
// it borrows before it returns. The index and count registers are loaded
// whole, with the 16-bit values zero-extended, so the string instructions
// give the same result with 16-bit and 32-bit addressing.
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

namespace pc {

void far_copy_in(far_address source, void* destination, uint16_t length) {
    uint32_t from = far_offset(source);
    uint32_t to = pc_dos::offset_of(destination);
    uint32_t count = length;
    asm volatile(
        "pushw %%ds\n\t"
        "movw %w3, %%ds\n\t"
        "cld\n\t"
        "rep movsb\n\t"
        "popw %%ds"
        : "+S"(from), "+D"(to), "+c"(count)
        : "r"(far_segment(source))
        : "memory");
}

void far_copy_out(far_address destination, const void* source, uint16_t length) {
    uint32_t from = pc_dos::offset_of(source);
    uint32_t to = far_offset(destination);
    uint32_t count = length;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w3, %%es\n\t"
        "cld\n\t"
        "rep movsb\n\t"
        "popw %%es"
        : "+S"(from), "+D"(to), "+c"(count)
        : "r"(far_segment(destination))
        : "memory");
}

namespace {

// Repeated string input to ES:DI with ES the destination's segment: count
// doublewords (rep insd) or words (rep insw).
void string_input_far(uint16_t port, far_address destination, uint16_t count, bool doublewords) {
    uint32_t to = far_offset(destination);
    uint32_t units = count;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w2, %%es\n\t"
        "cld\n\t"
        "testb %b4, %b4\n\t"
        "jz 1f\n\t"
        "rep insl\n\t"
        "jmp 2f\n"
        "1:\n\t"
        "rep insw\n"
        "2:\n\t"
        "popw %%es"
        : "+D"(to), "+c"(units)
        : "r"(far_segment(destination)), "d"(port), "q"(doublewords)
        : "memory", "cc");
}

}  // namespace

void port_in16_string_far(uint16_t port, far_address destination, uint16_t count) {
    string_input_far(port, destination, count, false);
}

void port_in32_string_far(uint16_t port, far_address destination, uint16_t count) {
    string_input_far(port, destination, count, true);
}

}  // namespace pc
