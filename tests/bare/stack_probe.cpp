// The stack alignment probe.
#include "tests/bare/stack_probe.h"

#include <cstdint>

namespace bare_tests {

namespace {
constexpr uintptr_t STACK_ALIGNMENT = 16;
}

// The compiler places the local at an offset from the stack pointer that is
// aligned only when the stack was; the empty asm hides the address, so the
// test cannot be folded away as always true.
[[gnu::noinline]] bool stack_is_aligned() {
    alignas(STACK_ALIGNMENT) volatile uint8_t local[STACK_ALIGNMENT] = {};
    uintptr_t address = reinterpret_cast<uintptr_t>(&local[0]);
    asm("" : "+r"(address));
    return address % STACK_ALIGNMENT == 0;
}

}  // namespace bare_tests
