// Interrupts of the bare test kernel: the IDT, both 8259A controllers
// remapped (slave at 70h as under DOS), the entry stubs, and pc.h's vector
// services. A vector is the 32-bit offset of its handler in the flat code
// segment.
#include <cstddef>
#include <cstdint>

#include "pc/bare/hardware.h"
#include "pc/bare/internal.h"
#include "pc/bare/kernel.h"
#include "pc/pc.h"

namespace {

struct idt_gate {
    uint16_t offset_low;
    uint16_t selector;
    uint8_t zero;
    uint8_t type;
    uint16_t offset_high;
};
static_assert(sizeof(idt_gate) == pc_bare::IDT_GATE_BYTES &&
              offsetof(idt_gate, type) == pc_bare::IDT_GATE_TYPE_BYTE);
static_assert((pc_bare::IDT_INTERRUPT_GATE_32 & pc_bare::IDT_GATE_PRESENT) != 0);

struct [[gnu::packed]] idt_descriptor {
    uint16_t limit;
    uint32_t base;
};

alignas(8) idt_gate idt[pc_bare::IDT_ENTRY_COUNT];

}  // namespace

// What the entry stubs below share with C++.
extern "C" {
void (*volatile bare_irq_body)() = nullptr;
volatile uint32_t bare_irq_entry_calls = 0;
void bare_irq_entry();
void bare_master_default_irq();
void bare_slave_default_irq();
void bare_timer_irq();
// Vector n's exception stub is bare_exception_stubs[n].
extern const uint32_t bare_exception_stubs[pc_bare::CPU_EXCEPTION_COUNT];
[[noreturn]] void bare_report_exception(uint32_t vector, uint32_t error, uint32_t eip);
}

// The stubs are plain assembly, which cannot name the constants of
// hardware.h; these keep the numbers written there in step.
static_assert(pc_bare::PIC_MASTER_COMMAND == 0x20 && pc_bare::PIC_SLAVE_COMMAND == 0xA0);
static_assert(pc_bare::PIC_END_OF_INTERRUPT == 0x20 && pc_bare::DATA_SELECTOR == 0x10);

// The stubs. Exceptions with an error code (8, 10-14, 17, 21, 29, 30) have it
// on the stack already; the others push 0 in its place. The hardware entry
// saves every register, loads the kernel's data selector into DS and ES and
// calls the one body set by irq_entry_vector. An interrupt can come at any
// stack position, so both align the stack to 16 bytes before they call
// compiled code, which takes it to be so (in the hardware entry EBX, which
// the body keeps, holds the position to go back to).
asm(R"(
    .text
    .macro bare_exception n, has_error
bare_exception_\n:
    .if \has_error == 0
    pushl $0
    .endif
    pushl $\n
    jmp bare_exception_common
    .endm

    .irp n, 0,1,2,3,4,5,6,7,9,15,16,18,19,20,22,23,24,25,26,27,28,31
    bare_exception \n, 0
    .endr
    .irp n, 8,10,11,12,13,14,17,21,29,30
    bare_exception \n, 1
    .endr

bare_exception_common:
    cld
    movl %esp, %eax
    andl $-16, %esp
    subl $4, %esp
    pushl 8(%eax)
    pushl 4(%eax)
    pushl (%eax)
    call bare_report_exception

    .section .rodata
    .align 4
    .global bare_exception_stubs
bare_exception_stubs:
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    .long bare_exception_\n
    .endr
    .text

    .global bare_timer_irq
bare_timer_irq:
    pushl %eax
    incl bare_timer_ticks
    movb $0x20, %al
    outb %al, $0x20
    popl %eax
    iret

    .global bare_master_default_irq
bare_master_default_irq:
    pushl %eax
    movb $0x20, %al
    outb %al, $0x20
    popl %eax
    iret

    .global bare_slave_default_irq
bare_slave_default_irq:
    pushl %eax
    movb $0x20, %al
    outb %al, $0xA0
    outb %al, $0x20
    popl %eax
    iret

    .global bare_irq_entry
bare_irq_entry:
    pushal
    pushl %ds
    pushl %es
    movw $0x10, %ax
    movw %ax, %ds
    movw %ax, %es
    cld
    incl bare_irq_entry_calls
    movl bare_irq_body, %eax
    testl %eax, %eax
    jz 1f
    movl %esp, %ebx
    andl $-16, %esp
    call *%eax
    movl %ebx, %esp
1:  popl %es
    popl %ds
    popal
    iret
)");

namespace {

using pc_bare::detail::debug_hex;
using pc_bare::detail::debug_text;

constexpr pc::interrupt_vector NO_HANDLER = 0;

idt_gate gate_for(pc::interrupt_vector vector) {
    if (vector == NO_HANDLER) {
        return {};
    }
    return {static_cast<uint16_t>(vector & pc_bare::IDT_OFFSET_LOW_MASK), pc_bare::CODE_SELECTOR, 0,
            pc_bare::IDT_INTERRUPT_GATE_32,
            static_cast<uint16_t>(vector >> pc_bare::IDT_OFFSET_HIGH_SHIFT)};
}

uint32_t address_of(void (*handler)()) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handler));
}

void remap_pics() {
    using namespace pc_bare;
    pc::port_out8(PIC_MASTER_COMMAND, PIC_ICW1_INIT_WITH_ICW4);
    pc::port_out8(PIC_SLAVE_COMMAND, PIC_ICW1_INIT_WITH_ICW4);
    pc::port_out8(PIC_MASTER_MASK, MASTER_VECTOR_BASE);
    pc::port_out8(PIC_SLAVE_MASK, SLAVE_VECTOR_BASE);
    pc::port_out8(PIC_MASTER_MASK, PIC_ICW3_SLAVE_ON_IRQ2);
    pc::port_out8(PIC_SLAVE_MASK, PIC_ICW3_SLAVE_ID);
    pc::port_out8(PIC_MASTER_MASK, PIC_ICW4_8086);
    pc::port_out8(PIC_SLAVE_MASK, PIC_ICW4_8086);
    pc::port_out8(PIC_MASTER_MASK, MASTER_MASK_AT_START);
    pc::port_out8(PIC_SLAVE_MASK, SLAVE_MASK_AT_START);
}

void fill_idt() {
    using namespace pc_bare;
    for (unsigned vector = 0; vector < CPU_EXCEPTION_COUNT; ++vector) {
        pc::set_interrupt_vector(static_cast<uint8_t>(vector), bare_exception_stubs[vector]);
    }
    for (unsigned line = 0; line < IRQ_LINES_PER_PIC; ++line) {
        pc::set_interrupt_vector(static_cast<uint8_t>(MASTER_VECTOR_BASE + line),
                                 address_of(bare_master_default_irq));
        pc::set_interrupt_vector(static_cast<uint8_t>(SLAVE_VECTOR_BASE + line),
                                 address_of(bare_slave_default_irq));
    }
    pc::set_interrupt_vector(MASTER_VECTOR_BASE, address_of(bare_timer_irq));
}

}  // namespace

extern "C" void bare_report_exception(uint32_t vector, uint32_t error, uint32_t eip) {
    debug_text("\nCPU exception ");
    debug_hex(vector, 2);
    debug_text(" error ");
    debug_hex(error, 8);
    debug_text(" at eip ");
    debug_hex(eip, 8);
    debug_text("\n");
    pc::end_process(pc_bare::EXIT_CPU_FAULT);
}

namespace pc_bare {

uint32_t irq_entry_calls() {
    return bare_irq_entry_calls;
}

bool interrupts_enabled() {
    uint32_t flags;
    asm volatile("pushfl\n\tpopl %0" : "=r"(flags));
    return (flags & EFLAGS_INTERRUPT_ENABLE) != 0;
}

namespace detail {

void setup_interrupts() {
    fill_idt();
    const idt_descriptor descriptor = {sizeof(idt) - 1,
                                       static_cast<uint32_t>(reinterpret_cast<uintptr_t>(idt))};
    asm volatile("lidt %0" : : "m"(descriptor));
    remap_pics();
}

}  // namespace detail
}  // namespace pc_bare

namespace pc {

// An entry that is not present reads as vector 0, and setting vector 0
// makes the entry not present again: no handler lies at address 0, so a
// vector saved from an unused entry and put back leaves that entry unused
// (an interrupt there is reported as a CPU exception, not run at address 0).
interrupt_vector get_interrupt_vector(uint8_t number) {
    const idt_gate& gate = idt[number];
    if (gate.type != pc_bare::IDT_INTERRUPT_GATE_32) {
        return NO_HANDLER;
    }
    return static_cast<uint32_t>(gate.offset_high) << pc_bare::IDT_OFFSET_HIGH_SHIFT |
           gate.offset_low;
}

// As DOS does, the entry is written with interrupts disabled, so no
// interrupt finds it half written; the interrupt flag is then as it was.
void set_interrupt_vector(uint8_t number, interrupt_vector vector) {
    const bool interrupts_were_enabled = pc_bare::interrupts_enabled();
    disable_interrupts();
    idt[number] = gate_for(vector);
    if (interrupts_were_enabled) {
        enable_interrupts();
    }
}

interrupt_vector irq_entry_vector(void (*body)()) {
    bare_irq_body = body;
    return address_of(bare_irq_entry);
}

}  // namespace pc
