// The interrupt path of packet commands: irq_handler installed and the line
// open for the whole command, vector and mask restored at its end on arrival
// and on time-out, every request reaching the handler whatever the BIOS left,
// a wait on its own, and a channel without a line that leaves the
// controllers alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "drive_fixture.h"

namespace atapi_test {
namespace {

using pc_host::port_access;
using pc_host::port_access_kind;

struct line_case {
    const char* what;
    pc_host::cdrom_position position;
    int channel_index;
    uint8_t line;
    uint8_t vector;
    uint8_t mask_bit;
};

const line_case LINES[] = {
    {"line 14", pc_host::cdrom_position::primary_master, 0, 14, 0x76, 0x40},
    {"line 15", pc_host::cdrom_position::secondary_master, 1, 15, 0x77, 0x80},
};

class IrqTest : public drive_test {
  protected:
    static constexpr pc::interrupt_vector SAVED_VECTOR = 0x12345678;
    static constexpr uint8_t OTHER_MASK_BITS = 0x25;

    // Binds the library to the drive's channel through a row naming its line,
    // with a mask that has other bits set and clear and the line closed.
    static void bind_with_line(const line_case& c, uint8_t mask) {
        pc_host::set_cdrom_position(c.position);
        pc_host::set_cdrom_irq_line(c.line);
        atapi::adapter_table table = atapi::BUILT_IN_ADAPTERS;
        table.rows[c.channel_index].irq = c.line;
        atapi::init_channel(atapi::DEVICE_MASTER, c.channel_index, table);
        pc::port_out8(atapi::PIC_SLAVE_MASK_PORT, mask);
        pc::set_interrupt_vector(c.vector, SAVED_VECTOR);
    }

    // A fresh machine with the library bound that way.
    static void fresh_machine_with_line(const line_case& c, uint8_t mask) {
        pc_host::reset_machine();
        pc_host::set_virtual_clock(CLOCK_STEP_MS);
        bind_with_line(c, mask);
    }

    // Masks with other bits set and clear, the line closed or open.
    static uint8_t mask_with_line_closed(const line_case& c) {
        return static_cast<uint8_t>(OTHER_MASK_BITS | c.mask_bit);
    }
    static uint8_t mask_with_line_open(const line_case& c) {
        return static_cast<uint8_t>(OTHER_MASK_BITS & ~c.mask_bit);
    }

    static size_t index_of(const port_access& wanted, size_t from = 0) {
        const auto& a = pc_host::recorded_port_accesses();
        const auto at = std::find(a.begin() + static_cast<long>(from), a.end(), wanted);
        return static_cast<size_t>(at - a.begin());
    }

    static port_access out8(uint16_t port, uint8_t value) {
        return {port_access_kind::out8, port, value};
    }
};

TEST_F(IrqTest, TheCommandHoldsTheLineFromBeforeItsCommandToItsEnd) {
    for (const line_case& c : LINES) {
        SCOPED_TRACE(c.what);
        const uint8_t mask = mask_with_line_closed(c);
        fresh_machine_with_line(c, mask);
        ASSERT_EQ(atapi::channel_interrupt_line(), c.line);

        pc_host::start_port_recording();
        atapi::inquiry_data data = inquiry_request(36);
        EXPECT_EQ(atapi::inquiry(data, TIMEOUT_MS), atapi::RESULT_OK);
        pc_host::stop_port_recording();

        EXPECT_EQ(data.bytes_received, 36u);
        EXPECT_STREQ(data.vendor_id, "TORV    ");
        // One interrupt for the data block, one for the completion.
        EXPECT_EQ(pc_host::delivered_interrupt_count(), 2);
        EXPECT_EQ(pc_host::slave_interrupt_mask(), mask);
        EXPECT_EQ(pc::get_interrupt_vector(c.vector), SAVED_VECTOR);
        EXPECT_TRUE(pc_host::cpu_interrupts_enabled());

        // The mask read and the line opened before the PACKET command goes
        // out; then only the handler's ends of interrupt, slave before
        // master, once per phase; the saved mask put back last of all.
        const auto& a = pc_host::recorded_port_accesses();
        const uint8_t open = static_cast<uint8_t>(mask & ~c.mask_bit);
        const size_t read_mask =
            index_of({port_access_kind::in8, atapi::PIC_SLAVE_MASK_PORT, mask});
        const size_t opened = index_of(out8(atapi::PIC_SLAVE_MASK_PORT, open));
        const size_t command = index_of(out8(atapi::channel_registers().status, atapi::ATA_PACKET));
        ASSERT_LT(command, a.size());
        EXPECT_EQ(opened, read_mask + 1);
        EXPECT_LT(opened, command);
        std::vector<port_access> controller_accesses;
        for (size_t i = opened + 1; i < a.size(); ++i) {
            if (a[i].port == 0x20 || a[i].port == 0x21 || a[i].port == 0xA0 || a[i].port == 0xA1) {
                controller_accesses.push_back(a[i]);
            }
        }
        const std::vector<port_access> expected = {
            out8(0xA0, 0x20),
            out8(0x20, 0x20),
            out8(0xA0, 0x20),
            out8(0x20, 0x20),
            out8(atapi::PIC_SLAVE_MASK_PORT, mask),
        };
        EXPECT_EQ(controller_accesses, expected);
        EXPECT_EQ(a.back(), out8(atapi::PIC_SLAVE_MASK_PORT, mask));
    }
}

// A PC's BIOS leaves lines 14 and 15 open with its own handlers on their
// vectors, which end any interrupt that reaches them. A drive raises the
// request of its next phase as soon as the phase is there: often at once,
// inside the access that ends the packet or the block before (a drive that
// has sought and streams from its buffer), before the engine's next wait has
// begun; or later, while the engine waits. Each request must reach
// irq_handler, with the line closed or open at the start.
TEST_F(IrqTest, EveryRequestOfACommandReachesOurHandler) {
    struct request_case {
        const char* what;
        bool line_open;  // as the BIOS leaves it
        uint32_t first_phase_delay_ms;
        uint32_t next_phase_delay_ms;
    };
    const request_case cases[] = {
        {"line closed, phases at once", false, 0, 0},
        {"line open, phases at once", true, 0, 0},
        {"line open, the first phase after 30 ms, the others at once", true, 30, 0},
        {"line open, each phase after 30 ms", true, 30, 30},
    };
    constexpr uint16_t SECTORS = 5;
    for (const line_case& line : LINES) {
        for (const request_case& c : cases) {
            SCOPED_TRACE(testing::Message() << line.what << ", " << c.what);
            const uint8_t mask =
                c.line_open ? mask_with_line_open(line) : mask_with_line_closed(line);
            fresh_machine_with_line(line, mask);
            pc_host::set_cdrom_phase_delays(c.first_phase_delay_ms, c.next_phase_delay_ms);

            set_read_packet(0, SECTORS);
            record().cylinder = pc_host::CDROM_SECTOR_SIZE;
            record().flags = atapi::REWIND_IN;
            record().timeout = TIMEOUT_MS;
            EXPECT_EQ(atapi::issue_command(record()), atapi::RESULT_OK);
            EXPECT_EQ(record().bytes_in, SECTORS * pc_host::CDROM_SECTOR_SIZE);
            // One interrupt for each block, one for the completion.
            EXPECT_EQ(pc_host::delivered_interrupt_count(), SECTORS + 1);
            EXPECT_EQ(pc_host::bios_ended_interrupt_count(), 0);
            EXPECT_EQ(pc_host::slave_interrupt_mask(), mask);
            EXPECT_EQ(pc::get_interrupt_vector(line.vector), SAVED_VECTOR);
            EXPECT_TRUE(pc_host::cpu_interrupts_enabled());
        }
    }
}

// The line is given back once the command ends, whichever way it ends.
TEST_F(IrqTest, EveryWayOutOfACommandPutsVectorAndMaskBack) {
    struct way_out_case {
        const char* what;
        bool pc_host::ide_faults::*fault;  // nullptr: none
        bool medium;
        uint16_t result;
    };
    const way_out_case cases[] = {
        {"no DRQ for the packet", &pc_host::ide_faults::drq_never, true, atapi::ERR_DRQ_TIMEOUT},
        {"the device's error", nullptr, false, 0x2051},
        {"a data phase without a byte count", &pc_host::ide_faults::zero_byte_count, true,
         atapi::ERR_PHASE_TIMEOUT},
        {"blocks without end", &pc_host::ide_faults::endless_blocks, true,
         atapi::ERR_COMMAND_TIMEOUT},
    };
    const line_case& line = LINES[1];
    for (const way_out_case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint8_t mask = mask_with_line_closed(line);
        fresh_machine_with_line(line, mask);
        pc_host::set_ide_faults(c.fault == nullptr ? pc_host::ide_faults{} : only(c.fault));
        pc_host::set_cdrom_medium(c.medium);
        set_read_packet(0, 1);
        record().timeout = TIMEOUT_MS;
        EXPECT_EQ(atapi::issue_command(record()), c.result);
        EXPECT_EQ(pc_host::slave_interrupt_mask(), mask);
        EXPECT_EQ(pc::get_interrupt_vector(line.vector), SAVED_VECTOR);
        EXPECT_TRUE(pc_host::cpu_interrupts_enabled());
    }
}

TEST_F(IrqTest, TimeoutEndsTheInterruptAndRestoresAll) {
    for (const line_case& c : LINES) {
        SCOPED_TRACE(c.what);
        pc_host::reset_machine();
        pc_host::set_virtual_clock(CLOCK_STEP_MS);
        pc_host::ide_faults faults;
        faults.no_interrupt = true;
        pc_host::set_ide_faults(faults);
        const uint8_t mask = static_cast<uint8_t>(0x0A | c.mask_bit);
        bind_with_line(c, mask);

        pc_host::start_port_recording();
        EXPECT_EQ(atapi::test_unit_ready(TIMEOUT_MS), atapi::ERR_IRQ_TIMEOUT);
        pc_host::stop_port_recording();

        EXPECT_EQ(pc_host::delivered_interrupt_count(), 0);
        EXPECT_EQ(pc_host::slave_interrupt_mask(), mask);
        EXPECT_EQ(pc::get_interrupt_vector(c.vector), SAVED_VECTOR);
        EXPECT_TRUE(pc_host::cpu_interrupts_enabled());
        const auto& a = pc_host::recorded_port_accesses();
        ASSERT_GE(a.size(), 3u);
        EXPECT_EQ(a[a.size() - 3], out8(0xA0, 0x20));
        EXPECT_EQ(a[a.size() - 2], out8(0x20, 0x20));
        EXPECT_EQ(a[a.size() - 1], out8(atapi::PIC_SLAVE_MASK_PORT, mask));
    }
}

// wait_irq called on its own, outside a command, installs the handler and
// opens the line for itself: a request the line held while closed arrives
// as it opens, and without one the wait times out; both put all back.
TEST_F(IrqTest, WaitOnItsOwnHoldsTheLineForItself) {
    const line_case& c = LINES[1];
    const uint8_t mask = mask_with_line_closed(c);
    bind_with_line(c, mask);
    atapi::set_time_limit(TIMEOUT_MS);
    for (const bool request_waiting : {true, false}) {
        SCOPED_TRACE(request_waiting ? "a request waiting" : "no request");
        if (request_waiting) {
            // IDENTIFY PACKET DEVICE raises the drive's interrupt at once.
            pc::port_out8(atapi::channel_registers().status, atapi::ATA_IDENTIFY_PACKET_DEVICE);
        }
        const int before = pc_host::delivered_interrupt_count();
        atapi::wait_result result = atapi::WAIT_TIMED_OUT;
        const uint32_t spent = virtual_ms_of([&] { result = atapi::wait_irq(); });
        if (request_waiting) {
            EXPECT_EQ(result, atapi::WAIT_DONE);
            EXPECT_EQ(pc_host::delivered_interrupt_count(), before + 1);
            EXPECT_LT(spent, TIMEOUT_MS);
        } else {
            EXPECT_EQ(result, atapi::WAIT_TIMED_OUT);
            EXPECT_GE(spent, TIMEOUT_MS);
        }
        EXPECT_EQ(pc_host::slave_interrupt_mask(), mask);
        EXPECT_EQ(pc::get_interrupt_vector(c.vector), SAVED_VECTOR);
        EXPECT_TRUE(pc_host::cpu_interrupts_enabled());
    }
}

TEST_F(IrqTest, InterruptOnTheOtherLineIsNotTakenForOurs) {
    // The row names line 14, the drive's channel raises 15.
    pc_host::set_cdrom_irq_line(15);
    atapi::adapter_table table = atapi::BUILT_IN_ADAPTERS;
    table.rows[1].irq = 14;
    atapi::init_channel(atapi::DEVICE_MASTER, 1, table);
    EXPECT_EQ(atapi::test_unit_ready(TIMEOUT_MS), atapi::ERR_IRQ_TIMEOUT);
    EXPECT_EQ(pc_host::delivered_interrupt_count(), 0);
    EXPECT_EQ(pc_host::bios_ended_interrupt_count(), 1)
        << "line 15's request went to its BIOS handler";
}

TEST_F(IrqTest, ChannelWithoutALineLeavesControllersAndVectorsAlone) {
    // The drive raises line 15 and the BIOS left it open; the library polls.
    ASSERT_EQ(pc_host::cdrom_irq_line(), 15);
    const pc::interrupt_vector vector_14 = pc::get_interrupt_vector(0x76);
    const pc::interrupt_vector vector_15 = pc::get_interrupt_vector(0x77);
    const uint8_t mask = pc_host::slave_interrupt_mask();
    pc_host::start_port_recording();
    atapi::inquiry_data data = inquiry_request(36);
    EXPECT_EQ(atapi::inquiry(data, TIMEOUT_MS), atapi::RESULT_OK);
    EXPECT_EQ(atapi::test_unit_ready(TIMEOUT_MS), atapi::RESULT_OK);
    pc_host::stop_port_recording();
    for (const port_access& a : pc_host::recorded_port_accesses()) {
        EXPECT_TRUE(a.port != 0x20 && a.port != 0x21 && a.port != 0xA0 && a.port != 0xA1)
            << pc_host::describe(a);
    }
    EXPECT_EQ(pc::get_interrupt_vector(0x76), vector_14);
    EXPECT_EQ(pc::get_interrupt_vector(0x77), vector_15);
    EXPECT_EQ(pc_host::slave_interrupt_mask(), mask);
    EXPECT_EQ(pc_host::delivered_interrupt_count(), 0);
}

}  // namespace
}  // namespace atapi_test
