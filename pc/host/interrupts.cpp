// Interrupts of the virtual PC: the vector table, the CPU's interrupt flag,
// the machine's IRQ entry, and the two 8259A controllers as far as the IDE
// lines need them (the slave's mask register at 0xA1, non-specific end of
// interrupt on 0xA0 and 0x20, the cascade on the master's line 2).
//
// Lines 14 and 15 are edge-triggered as on an ISA PC: a rising edge latches
// a request, which is delivered as soon as it is unmasked, interrupts are
// enabled and nothing of equal or higher priority is in service, to whatever
// vector is installed, as a real 8259 and CPU do. The machine's IRQ entry
// runs the program's body; every other vector stands for the BIOS's (or
// DOS's) own handler, which ends the interrupt at the slave and the master
// and does nothing else, so a request that comes while the program's
// handler is not installed is gone. A request not yet acknowledged goes
// when its line drops, as an unacknowledged edge does.
#include <array>

#include "pc/host/ide.h"
#include "pc/host/ide_model.h"
#include "pc/pc.h"

namespace pc_host {

namespace {

constexpr uint16_t MASTER_COMMAND_PORT = 0x20;
constexpr uint16_t MASTER_MASK_PORT = 0x21;
constexpr uint16_t SLAVE_COMMAND_PORT = 0xA0;
constexpr uint16_t SLAVE_MASK_PORT = 0xA1;
constexpr uint8_t NON_SPECIFIC_EOI = 0x20;
constexpr uint8_t CASCADE_BIT = 0x04;  // the slave sits on the master's line 2
constexpr uint8_t SLAVE_FIRST_LINE = 8;
constexpr uint8_t SLAVE_LAST_LINE = 15;
constexpr uint8_t SLAVE_VECTOR_BASE = 0x70;

// What a DOS PC's BIOS leaves: the master serves timer, keyboard, cascade,
// serial ports and floppy; the slave has the IDE lines 14 and 15 open.
constexpr uint8_t MASTER_MASK_AT_START = 0xB8;
constexpr uint8_t SLAVE_MASK_AT_START = 0x3F;

// The IRQ entry's vector, a segment:offset inside the program's own
// segment; the table's other entries point into the BIOS.
constexpr uint32_t IRQ_ENTRY_VECTOR = 0x1000'0200;
constexpr uint32_t BIOS_VECTOR_BASE = 0xF000'0000;
constexpr uint32_t BIOS_VECTOR_STEP = 0x10;
constexpr size_t VECTOR_COUNT = 256;

struct controllers {
    std::array<pc::interrupt_vector, VECTOR_COUNT> vectors{};
    void (*entry_body)() = nullptr;
    bool interrupts_enabled = true;
    bool delivering = false;
    uint8_t master_mask = MASTER_MASK_AT_START;
    uint8_t slave_mask = SLAVE_MASK_AT_START;
    uint8_t master_in_service = 0;
    uint8_t slave_in_service = 0;
    uint8_t slave_requests = 0;  // latched edges of lines 8-15, by bit
    uint8_t slave_levels = 0;
    int delivered = 0;      // to the program's IRQ entry
    int ended_by_bios = 0;  // to any other vector
};

controllers pic;

uint8_t slave_bit(uint8_t line) {
    return static_cast<uint8_t>(1u << (line - SLAVE_FIRST_LINE));
}

// The highest-priority bit set (bit 0 is the highest), as a one-bit mask.
uint8_t highest_priority(uint8_t bits) {
    return static_cast<uint8_t>(bits & -bits);
}

void end_interrupt(uint8_t* in_service) {
    *in_service &= static_cast<uint8_t>(~highest_priority(*in_service));
}

// What the BIOS's handler of an IDE line does when nobody else took the
// vector: the end of interrupt to the slave, then to the master.
void bios_handler() {
    ++pic.ended_by_bios;
    end_interrupt(&pic.slave_in_service);
    end_interrupt(&pic.master_in_service);
}

// The slave request that may go now, or 0.
uint8_t deliverable_request() {
    if (!pic.interrupts_enabled || pic.delivering) {
        return 0;
    }
    if ((pic.master_mask & CASCADE_BIT) || pic.master_in_service != 0) {
        return 0;
    }
    const uint8_t request =
        highest_priority(pic.slave_requests & static_cast<uint8_t>(~pic.slave_mask));
    if (request == 0) {
        return 0;
    }
    // Anything of equal or higher priority in service holds it back.
    const uint8_t blocking = static_cast<uint8_t>((request << 1) - 1);
    if (pic.slave_in_service & blocking) {
        return 0;
    }
    return request;
}

uint8_t line_of(uint8_t request_bit) {
    uint8_t line = SLAVE_FIRST_LINE;
    while ((request_bit >> (line - SLAVE_FIRST_LINE)) != 1) {
        ++line;
    }
    return line;
}

}  // namespace

uint8_t slave_interrupt_mask() {
    return pic.slave_mask;
}
bool cpu_interrupts_enabled() {
    return pic.interrupts_enabled;
}
int delivered_interrupt_count() {
    return pic.delivered;
}
int bios_ended_interrupt_count() {
    return pic.ended_by_bios;
}
uint32_t irq_entry_vector_value() {
    return IRQ_ENTRY_VECTOR;
}

namespace detail {

void reset_interrupts() {
    pic = controllers{};
    for (size_t number = 0; number < pic.vectors.size(); ++number) {
        pic.vectors[number] = BIOS_VECTOR_BASE + static_cast<uint32_t>(number) * BIOS_VECTOR_STEP;
    }
}

bool pic_read(uint16_t port, uint8_t* value) {
    switch (port) {
        case MASTER_COMMAND_PORT:
            *value = 0;  // the master's request register: none of ours
            return true;
        case MASTER_MASK_PORT:
            *value = pic.master_mask;
            return true;
        case SLAVE_COMMAND_PORT:
            *value = pic.slave_requests;  // the request register, read by default
            return true;
        case SLAVE_MASK_PORT:
            *value = pic.slave_mask;
            return true;
        default:
            return false;
    }
}

bool pic_write(uint16_t port, uint8_t value) {
    switch (port) {
        case MASTER_COMMAND_PORT:
            if (value == NON_SPECIFIC_EOI) {
                end_interrupt(&pic.master_in_service);
            }
            return true;
        case MASTER_MASK_PORT:
            pic.master_mask = value;
            return true;
        case SLAVE_COMMAND_PORT:
            if (value == NON_SPECIFIC_EOI) {
                end_interrupt(&pic.slave_in_service);
            }
            return true;
        case SLAVE_MASK_PORT:
            pic.slave_mask = value;
            return true;
        default:
            return false;
    }
}

void set_irq_level(uint8_t line, bool level) {
    if (line < SLAVE_FIRST_LINE || line > SLAVE_LAST_LINE) {
        return;
    }
    const uint8_t bit = slave_bit(line);
    const bool was_high = pic.slave_levels & bit;
    if (level && !was_high) {
        pic.slave_requests |= bit;
    }
    if (!level) {
        // An edge the CPU has not acknowledged goes with the line.
        pic.slave_requests &= static_cast<uint8_t>(~bit);
    }
    pic.slave_levels = level ? (pic.slave_levels | bit) : (pic.slave_levels & ~bit);
}

void deliver_interrupts() {
    for (;;) {
        const uint8_t request = deliverable_request();
        if (request == 0) {
            return;
        }
        const uint8_t vector = SLAVE_VECTOR_BASE + (line_of(request) - SLAVE_FIRST_LINE);
        // The acknowledge: request to in service at both controllers; the
        // CPU clears its interrupt flag until the return from the interrupt.
        pic.slave_requests &= static_cast<uint8_t>(~request);
        pic.slave_in_service |= request;
        pic.master_in_service |= CASCADE_BIT;
        pic.delivering = true;
        pic.interrupts_enabled = false;
        if (pic.vectors[vector] == IRQ_ENTRY_VECTOR && pic.entry_body != nullptr) {
            ++pic.delivered;
            pic.entry_body();
        } else {
            bios_handler();
        }
        pic.interrupts_enabled = true;
        pic.delivering = false;
    }
}

}  // namespace detail

}  // namespace pc_host

namespace pc {

interrupt_vector get_interrupt_vector(uint8_t number) {
    return pc_host::pic.vectors[number];
}

void set_interrupt_vector(uint8_t number, interrupt_vector vector) {
    pc_host::pic.vectors[number] = vector;
    pc_host::detail::deliver_interrupts();
}

interrupt_vector irq_entry_vector(void (*body)()) {
    pc_host::pic.entry_body = body;
    return pc_host::IRQ_ENTRY_VECTOR;
}

void disable_interrupts() {
    pc_host::pic.interrupts_enabled = false;
}

void enable_interrupts() {
    pc_host::pic.interrupts_enabled = true;
    pc_host::detail::deliver_interrupts();
}

}  // namespace pc
