// Memory outside our segment: byte copies with the other side's segment in
// DS (reads) or ES (writes), ours in the other.
#include "pc/far_memory.h"

namespace pc {

void far_read(far_address from, void* to, uint16_t length) {
    uint16_t source = far_offset(from);
    auto destination = uint16_t(reinterpret_cast<uintptr_t>(to));
    asm volatile(
        "pushw %%ds\n\t"
        "movw %w[segment], %%ds\n\t"
        "rep movsb\n\t"
        "popw %%ds"
        : "+S"(source), "+D"(destination), "+c"(length)
        : [segment] "r"(far_segment(from))
        : "memory");
}

void far_write(far_address to, const void* from, uint16_t length) {
    auto source = uint16_t(reinterpret_cast<uintptr_t>(from));
    uint16_t destination = far_offset(to);
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[segment], %%es\n\t"
        "rep movsb\n\t"
        "popw %%es"
        : "+S"(source), "+D"(destination), "+c"(length)
        : [segment] "r"(far_segment(to))
        : "memory");
}

}  // namespace pc
