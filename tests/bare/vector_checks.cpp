// Checks of the kernel's vector services on an entry nothing else uses: an
// unused entry saved and put back stays unused, setting a vector leaves the
// interrupt flag as it was, and the interrupt entry keeps the interrupted
// code's registers and calls its body on an aligned stack wherever the
// stack stood.
#include "console/output.h"
#include "pc/bare/hardware.h"
#include "pc/bare/kernel.h"
#include "pc/pc.h"
#include "tests/bare/checks.h"
#include "tests/bare/report.h"
#include "tests/bare/stack_probe.h"

namespace bare_tests {

namespace {

// Above the exceptions and both controllers' ranges; the kernel leaves it
// empty.
constexpr uint8_t UNUSED_VECTOR = 0x90;

struct [[gnu::packed]] idt_register {
    uint16_t limit;
    uint32_t base;
};

// Read from the IDT the CPU uses (SIDT), not through the kernel's services.
bool entry_is_present(uint8_t vector) {
    idt_register idtr;
    asm volatile("sidt %0" : "=m"(idtr));
    const auto* gate = reinterpret_cast<const volatile uint8_t*>(static_cast<uintptr_t>(idtr.base) +
                                                                 vector * pc_bare::IDT_GATE_BYTES);
    return (gate[pc_bare::IDT_GATE_TYPE_BYTE] & pc_bare::IDT_GATE_PRESENT) != 0;
}

// The body the software raises run: counts, and notes a misaligned stack.
volatile uint32_t body_runs = 0;
volatile bool body_stack_aligned = true;
void note_raise() {
    body_runs = body_runs + 1;
    if (!stack_is_aligned()) {
        body_stack_aligned = false;
    }
}

// Values no compiled code leaves in a register by chance.
struct register_values {
    uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
};
constexpr register_values KNOWN = {0xA11CE0A0, 0xB0B0B0B1, 0xC0FFEEC2, 0xD00DD0D3,
                                   0x5151E154, 0xD1D1D1D5, 0xEBEBEB06};

uint32_t ebp_after_raise;

// INT on the unused vector with the stack PAD bytes lower than the caller
// left it and every general register holding a known value; returns what
// the registers held afterwards. EBP is set and read inside the asm, since
// it cannot be named as an operand.
template <unsigned PAD>
register_values raise_with_known_registers() {
    register_values after;
    asm volatile(
        "pushl %%ebp\n\t"
        "subl %[pad], %%esp\n\t"
        "movl %[ebp_value], %%ebp\n\t"
        "int %[vector]\n\t"
        "movl %%ebp, %[ebp_out]\n\t"
        "addl %[pad], %%esp\n\t"
        "popl %%ebp"
        : "=a"(after.eax), "=b"(after.ebx), "=c"(after.ecx), "=d"(after.edx), "=S"(after.esi),
          "=D"(after.edi), [ebp_out] "=m"(ebp_after_raise)
        : "0"(KNOWN.eax), "1"(KNOWN.ebx), "2"(KNOWN.ecx), "3"(KNOWN.edx), "4"(KNOWN.esi),
          "5"(KNOWN.edi), [ebp_value] "i"(KNOWN.ebp), [pad] "i"(PAD), [vector] "i"(UNUSED_VECTOR)
        : "memory", "cc");
    after.ebp = ebp_after_raise;
    return after;
}

bool same_registers(const register_values& a, const register_values& b) {
    return a.eax == b.eax && a.ebx == b.ebx && a.ecx == b.ecx && a.edx == b.edx && a.esi == b.esi &&
           a.edi == b.edi && a.ebp == b.ebp;
}

// One raise at each of the four stack positions a 4-byte push can leave.
bool raises_keep_registers() {
    const register_values after[] = {
        raise_with_known_registers<0>(), raise_with_known_registers<4>(),
        raise_with_known_registers<8>(), raise_with_known_registers<12>()};
    bool kept = true;
    for (const register_values& each : after) {
        if (!same_registers(each, KNOWN)) {
            console::print_format("     after: %X %X %X %X %X %X %X\n", each.eax, each.ebx,
                                  each.ecx, each.edx, each.esi, each.edi, each.ebp);
            kept = false;
        }
    }
    return kept;
}

void check_flag_kept(bool enabled, const char* what) {
    if (enabled) {
        pc::enable_interrupts();
    } else {
        pc::disable_interrupts();
    }
    pc::set_interrupt_vector(UNUSED_VECTOR, pc::get_interrupt_vector(UNUSED_VECTOR));
    expect(pc_bare::interrupts_enabled() == enabled, what);
}

}  // namespace

void check_unused_vector() {
    section("an unused vector, saved, used and put back");
    const pc::interrupt_vector saved = pc::get_interrupt_vector(UNUSED_VECTOR);
    expect_equal(saved, 0, "an unused entry reads as vector 0");

    body_runs = 0;
    body_stack_aligned = true;
    pc::set_interrupt_vector(UNUSED_VECTOR, pc::irq_entry_vector(note_raise));
    expect(raises_keep_registers(), "INT through the interrupt entry keeps every register");
    expect_count(body_runs, 4, "runs of the body for four raises");
    expect(body_stack_aligned, "the body's stack is 16-byte aligned at every stack position");

    pc::set_interrupt_vector(UNUSED_VECTOR, saved);
    expect_equal(pc::get_interrupt_vector(UNUSED_VECTOR), 0, "put back, it reads as vector 0");
    expect(!entry_is_present(UNUSED_VECTOR), "put back, the IDT entry is not present");

    check_flag_kept(false, "setting a vector with interrupts disabled leaves them disabled");
    check_flag_kept(true, "setting a vector with interrupts enabled leaves them enabled");
}

// Not a check: the boot that runs it passes only when this ends in the
// kernel's CPU exception report (general protection, for the empty gate),
// not in a jump to address 0.
void raise_unused_vector_put_back() {
    const pc::interrupt_vector saved = pc::get_interrupt_vector(UNUSED_VECTOR);
    pc::set_interrupt_vector(UNUSED_VECTOR, pc::irq_entry_vector(note_raise));
    pc::set_interrupt_vector(UNUSED_VECTOR, saved);
    console::print_format("raising vector %X, put back as it was\n", UNUSED_VECTOR);
    asm volatile("int %0" : : "i"(UNUSED_VECTOR) : "memory");
    console::print("FAIL the raise came back\n");
}

}  // namespace bare_tests
