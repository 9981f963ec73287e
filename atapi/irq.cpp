// The interrupt wait of the packet protocol and its interrupt routine, the
// only code of the library that runs asynchronously.
//
// A device raises the request of its next phase as soon as it is there: at
// once after the packet or the block before, often before the engine's next
// wait has begun. On a PC the BIOS leaves lines 14 and 15 open with its own
// handler on their vectors, which ends any request it is given; a request
// that came between two waits would be gone and the next wait would wait in
// vain. So a packet command holds the line for its whole length: irq_handler
// on the vector and the line open from before the command is written until
// the command ends, when vector and mask are put back as they were.
#include "atapi/channel.h"
#include "atapi/engine.h"
#include "atapi/engine_parts.h"
#include "console/clock.h"
#include "pc/pc.h"

namespace atapi {

namespace {

// Set by irq_handler; cleared before each action whose interrupt is awaited,
// and by wait_irq when it takes the interrupt.
volatile uint16_t arrived;

constexpr uint16_t ARRIVED = 1;

// The line held for a command, and what it found there.
struct held_line {
    bool held;
    uint8_t vector;
    pc::interrupt_vector saved_vector;
    uint8_t saved_mask;
};

held_line hold;

struct line_setting {
    uint8_t vector;
    uint8_t mask_bit;
};

line_setting setting_of(uint8_t line) {
    if (line == IRQ_LINE_15) {
        return {VECTOR_IRQ_15, SLAVE_MASK_IRQ_15};
    }
    return {VECTOR_IRQ_14, SLAVE_MASK_IRQ_14};
}

void end_interrupt_at_both_controllers() {
    pc::port_out8(PIC_SLAVE_COMMAND_PORT, PIC_END_OF_INTERRUPT);
    pc::port_out8(PIC_MASTER_COMMAND_PORT, PIC_END_OF_INTERRUPT);
}

bool channel_has_line() {
    return channel_interrupt_line() != INTERRUPT_LINE_NONE && channel_is_bound();
}

}  // namespace

void irq_handler() {
    arrived = ARRIVED;
    end_interrupt_at_both_controllers();
}

void hold_interrupt_line() {
    if (hold.held || !channel_has_line()) {
        return;
    }
    const line_setting line = setting_of(channel_interrupt_line());
    pc::disable_interrupts();
    hold.vector = line.vector;
    hold.saved_vector = pc::get_interrupt_vector(line.vector);
    pc::set_interrupt_vector(line.vector, pc::irq_entry_vector(irq_handler));
    hold.saved_mask = pc::port_in8(PIC_SLAVE_MASK_PORT);
    pc::port_out8(PIC_SLAVE_MASK_PORT, hold.saved_mask & static_cast<uint8_t>(~line.mask_bit));
    hold.held = true;
    forget_interrupt();
    pc::enable_interrupts();
}

void release_interrupt_line() {
    if (!hold.held) {
        return;
    }
    pc::disable_interrupts();
    pc::port_out8(PIC_SLAVE_MASK_PORT, hold.saved_mask);
    pc::set_interrupt_vector(hold.vector, hold.saved_vector);
    hold.held = false;
    pc::enable_interrupts();
}

namespace {

bool interrupt_arrived() {
    return arrived == ARRIVED;
}

}  // namespace

void forget_interrupt() {
    arrived = 0;
}

wait_result wait_irq() {
    if (!channel_has_line()) {
        return WAIT_TIMED_OUT;  // no line to wait on: vectors and controllers stay as they are
    }
    // Outside a command the wait holds the line for itself.
    const bool own_hold = !hold.held;
    hold_interrupt_line();

    const wait_result result = poll_until(interrupt_arrived);
    if (result == WAIT_DONE) {
        forget_interrupt();
    } else {
        pc::disable_interrupts();
        end_interrupt_at_both_controllers();
        pc::enable_interrupts();
    }
    if (own_hold) {
        release_interrupt_line();
    }
    return result;
}

}  // namespace atapi
