// Interrupt vectors (DOS functions 35h and 25h) and the real-mode entry of
// the hardware-interrupt body.
#include "pc/dos/irq_entry.h"
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t DOS_SET_VECTOR = 0x25;
constexpr uint8_t DOS_GET_VECTOR = 0x35;

}  // namespace

// The entry routine below calls the body irq_entry_vector (irq_body.cpp)
// keeps.
extern "C" void (*zk_irq_body)();

// The hardware interrupt may arrive while DOS or the BIOS runs on a stack of
// its own, but the body is compiled for SS = DS, so the entry switches to a
// stack in our segment for the call. Interrupts stay off until iret, so the
// entry is never nested and one saved SS:ESP suffices.
asm(R"(
    .set IRQ_STACK_SIZE, 512
    .pushsection .bss.zk_irq_stack, "aw", @nobits
    .balign 4
zk_irq_saved_esp:
    .skip 4
zk_irq_saved_ss:
    .skip 2
    .balign 4
zk_irq_stack:
    .skip IRQ_STACK_SIZE
zk_irq_stack_top:
    .popsection

    .pushsection .text.zk_irq_entry, "ax", @progbits
    .code16
    .globl zk_irq_entry
zk_irq_entry:)" ZK_IRQ_FRAME_SAVE R"(
    movw %ss, zk_irq_saved_ss
    movl %esp, zk_irq_saved_esp
    movw %ax, %ss
    movl $zk_irq_stack_top, %esp
    cld
    calll *zk_irq_body
    movw zk_irq_saved_ss, %ss
    movl zk_irq_saved_esp, %esp)" ZK_IRQ_FRAME_RESTORE R"(
    .code16gcc
    .popsection
)");

namespace pc {

interrupt_vector get_interrupt_vector(uint8_t number) {
    return pc_dos::call_dos_for_es_bx(pc_dos::function(DOS_GET_VECTOR, number));
}

void set_interrupt_vector(uint8_t number, interrupt_vector vector) {
    // The new vector goes in DS:DX; DS is ours again afterwards.
    asm volatile(
        "pushw %%ds\n\t"
        "movw %w1, %%ds\n\t"
        "int %[dos]\n\t"
        "popw %%ds"
        :
        : "a"(pc_dos::function(DOS_SET_VECTOR, number)), "r"(uint16_t(vector >> 16)),
          "d"(uint16_t(vector)), [dos] "i"(pc_dos::INT_DOS)
        : "memory");
}

}  // namespace pc
