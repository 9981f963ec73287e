// Interrupt vectors for the driver, read and written in the interrupt
// vector table itself (with interrupts off): DOS's own vector functions
// cannot be called while DOS is inside the call that reached the driver.
// And the real-mode entry (zk_irq_entry) of the hardware-interrupt body. The
// driver's interrupt line is unmasked only while it waits in a request of
// its own, on its own stack (SS = CS), so the entry stays on that stack.
#include "pc/dos/irq_entry.h"
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t VECTOR_TABLE_SEGMENT = 0x0000;
constexpr uint16_t VECTOR_BYTES = 4;

pc::far_address vector_slot(uint8_t number) {
    return pc::make_far_address(VECTOR_TABLE_SEGMENT, static_cast<uint16_t>(number * VECTOR_BYTES));
}

}  // namespace

// The entry routine below calls the body irq_entry_vector (irq_body.cpp)
// keeps.
extern "C" void (*zk_irq_body)();

asm(R"(
    .pushsection .text.zk_irq_entry, "ax", @progbits
    .code16
    .globl zk_irq_entry
zk_irq_entry:)" ZK_IRQ_FRAME_SAVE R"(
    cld
    calll *zk_irq_body)" ZK_IRQ_FRAME_RESTORE R"(
    .code16gcc
    .popsection
)");

namespace pc {

interrupt_vector get_interrupt_vector(uint8_t number) {
    interrupt_vector vector = 0;
    far_copy_in(vector_slot(number), &vector, VECTOR_BYTES);
    return vector;
}

void set_interrupt_vector(uint8_t number, interrupt_vector vector) {
    // The two words change together, or an interrupt could find half a vector.
    asm volatile("pushfw\n\tcli" : : : "memory");
    far_copy_out(vector_slot(number), &vector, VECTOR_BYTES);
    asm volatile("popfw" : : : "memory");
}

}  // namespace pc
