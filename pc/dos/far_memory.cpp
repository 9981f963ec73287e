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

void port_in16_string_far(uint16_t port, far_address destination, uint16_t count) {
    uint32_t to = far_offset(destination);
    uint32_t words = count;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w2, %%es\n\t"
        "cld\n\t"
        "rep insw\n\t"
        "popw %%es"
        : "+D"(to), "+c"(words)
        : "r"(far_segment(destination)), "d"(port)
        : "memory");
}

void port_in32_string_words_far(uint16_t port, far_address destination, uint16_t count) {
    uint32_t to = far_offset(destination);
    uint32_t units = count;
    // CF is the word shifted out of the count, an odd last one.
    asm volatile(
        "pushw %%es\n\t"
        "movw %w2, %%es\n\t"
        "cld\n\t"
        "shrl $1, %%ecx\n\t"
        "rep insl\n\t"
        "jnc 1f\n\t"
        "insw\n"
        "1:\n\t"
        "popw %%es"
        : "+D"(to), "+c"(units)
        : "r"(far_segment(destination)), "d"(port)
        : "memory", "cc");
}

}  // namespace pc
