// The library's interrupt path: init_channel with an adapter row that names
// the drive's IRQ line, an INQUIRY through wait_irq with the line closed and
// open at the start, and the vector and slave mask afterwards, on arrival
// and on time-out.
#include "atapi/atapi.h"
#include "console/output.h"
#include "pc/bare/hardware.h"
#include "pc/bare/kernel.h"
#include "pc/pc.h"
#include "tests/bare/checks.h"
#include "tests/bare/library_setup.h"
#include "tests/bare/raw_ide.h"
#include "tests/bare/report.h"

namespace bare_tests {

namespace {

constexpr uint32_t IRQ_TIMEOUT_MS = 300;
// QEMU raises one interrupt per data-in block and one at completion; an
// INQUIRY of 36 bytes has one block.
constexpr uint32_t INTERRUPTS_PER_INQUIRY = 2;

struct controller_state {
    pc::interrupt_vector vector;
    uint8_t slave_mask;
};

controller_state state_of(const raw_channel& channel) {
    return {pc::get_interrupt_vector(channel.vector), pc::port_in8(pc_bare::PIC_SLAVE_MASK)};
}

void expect_restored(const controller_state& before, const raw_channel& channel) {
    const controller_state after = state_of(channel);
    expect_equal(after.vector, before.vector, "vector afterwards as before");
    expect_equal(after.slave_mask, before.slave_mask, "slave mask afterwards as before");
}

uint16_t inquiry_36(atapi::inquiry_data* data, uint32_t timeout_ms) {
    *data = {};
    data->allocation_length = atapi::INQUIRY_STANDARD_LENGTH;
    return atapi::inquiry(*data, timeout_ms);
}

// An INQUIRY through the interrupt path, the slave mask as given at its
// start. QEMU's drive raises each request at once after the packet or the
// block before; every one must reach irq_handler, whoever else's handler
// the vector held.
void check_inquiry_through_interrupts(const raw_channel& channel, uint8_t mask) {
    pc::port_out8(pc_bare::PIC_SLAVE_MASK, mask);
    const controller_state before = state_of(channel);
    write_device_control(channel, CONTROL_INTERRUPTS_ON);
    const uint32_t entries_before = pc_bare::irq_entry_calls();
    atapi::inquiry_data data;
    expect_equal(inquiry_36(&data, COMMAND_TIMEOUT_MS), atapi::RESULT_OK, "INQUIRY result");
    expect_count(data.bytes_received, atapi::INQUIRY_STANDARD_LENGTH, "bytes_received");
    expect_equal(data.device_type, atapi::DEVICE_TYPE_CDROM, "device type");
    expect_count(pc_bare::irq_entry_calls() - entries_before, INTERRUPTS_PER_INQUIRY,
                 "interrupts taken through irq_handler");
    expect_restored(before, channel);
}

}  // namespace

void check_interrupt_path(const machine_setup& setup) {
    if (setup.drive_selector == NO_DRIVE) {
        return;
    }
    const raw_channel& channel = drive_channel(setup);
    console::print_format("\n== interrupt path: init_channel with IRQ %u, vector %X\n", channel.irq,
                          channel.vector);
    open_drive_with_interrupts(setup);
    expect_count(atapi::channel_interrupt_line(), channel.irq, "the library's interrupt line");

    // Leave one unrelated slave line open, so a restore that rebuilt the
    // mask instead of putting the saved byte back would show.
    constexpr uint8_t OTHER_LINE_OPEN = 0x08;  // IRQ 11
    const uint8_t line_closed = pc_bare::SLAVE_MASK_AT_START & ~OTHER_LINE_OPEN;
    // A PC's BIOS leaves the IDE lines open, a handler of its own on their
    // vectors (here the kernel's default one, which ends the interrupt).
    const uint8_t line_open = line_closed & static_cast<uint8_t>(~channel.slave_mask_bit);
    console::print("with the drive's line closed at the start:\n");
    check_inquiry_through_interrupts(channel, line_closed);
    console::print("with the drive's line open, as the BIOS leaves it:\n");
    check_inquiry_through_interrupts(channel, line_open);

    pc::port_out8(pc_bare::PIC_SLAVE_MASK, line_closed);
    const controller_state before = state_of(channel);
    atapi::inquiry_data data;
    console::print("with device interrupts off (nIEN), the wait times out:\n");
    write_device_control(channel, atapi::CONTROL_NIEN);
    const uint32_t start = pc_bare::uptime_ms();
    expect_equal(inquiry_36(&data, IRQ_TIMEOUT_MS), atapi::ERR_IRQ_TIMEOUT, "INQUIRY result");
    const uint32_t took = pc_bare::uptime_ms() - start;
    console::print_format("     after %u ms\n", took);
    expect(took + TICK_MS >= IRQ_TIMEOUT_MS, "not before the time-out");
    expect_restored(before, channel);
    // The device is left in the middle of the command: the library's reset
    // brings it back.
    expect_equal(atapi::reset_device(), atapi::RESULT_OK, "reset_device afterwards");
    pc::port_out8(pc_bare::PIC_SLAVE_MASK, pc_bare::SLAVE_MASK_AT_START);
}

}  // namespace bare_tests
