// The interrupt wait of the packet protocol and its interrupt routine, the
// only code of the library that runs asynchronously.
#include "atapi/channel.h"
#include "atapi/engine.h"
#include "atapi/engine_parts.h"
#include "console/clock.h"
#include "pc/pc.h"

namespace atapi {

namespace {

// Set by irq_handler; cleared by wait_irq before interrupts are enabled.
volatile uint16_t arrived;

constexpr uint16_t ARRIVED = 1;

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

}  // namespace

void irq_handler() {
    arrived = ARRIVED;
    end_interrupt_at_both_controllers();
}

uint16_t wait_irq() {
    if (channel_interrupt_line() == INTERRUPT_LINE_NONE || !channel_is_bound()) {
        return WAIT_TIMED_OUT;  // no line to wait on: vectors and controllers stay as they are
    }
    const line_setting line = setting_of(channel_interrupt_line());

    pc::disable_interrupts();
    const pc::interrupt_vector saved_vector = pc::get_interrupt_vector(line.vector);
    pc::set_interrupt_vector(line.vector, pc::irq_entry_vector(irq_handler));
    const uint8_t saved_mask = pc::port_in8(PIC_SLAVE_MASK_PORT);
    pc::port_out8(PIC_SLAVE_MASK_PORT, saved_mask & static_cast<uint8_t>(~line.mask_bit));
    arrived = 0;
    pc::enable_interrupts();

    console::mark_status_clock();
    for (;;) {
        if (arrived == ARRIVED) {
            pc::port_out8(PIC_SLAVE_MASK_PORT, saved_mask);
            pc::set_interrupt_vector(line.vector, saved_vector);
            return WAIT_DONE;
        }
        if (console::status_elapsed_ms() > current_time_limit()) {
            break;
        }
    }
    pc::disable_interrupts();
    end_interrupt_at_both_controllers();
    pc::port_out8(PIC_SLAVE_MASK_PORT, saved_mask);
    pc::set_interrupt_vector(line.vector, saved_vector);
    pc::enable_interrupts();
    return WAIT_TIMED_OUT;
}

}  // namespace atapi
