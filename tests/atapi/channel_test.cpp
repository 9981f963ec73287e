// Binding the library to a channel: register maps, the command record's
// defaults, adapter rows with a line or DMA, and indices the table has no
// row for.
#include <gtest/gtest.h>

#include "drive_fixture.h"

namespace atapi_test {
namespace {

using ChannelTest = drive_test;

struct selector_case {
    uint8_t selector;
    uint16_t command_base;
    uint16_t alternate_status;
    uint16_t drive_address;
    uint8_t drive_head;
};

TEST_F(ChannelTest, SelectorsGiveTheRowsPortsAndDevice) {
    const selector_case cases[] = {
        {0, 0x1F0, 0x3F6, 0x3F7, 0xE0}, {1, 0x1F0, 0x3F6, 0x3F7, 0xF0},
        {2, 0x170, 0x376, 0x377, 0xE0}, {3, 0x170, 0x376, 0x377, 0xF0},
        {4, 0x160, 0x16E, 0x16F, 0xE0}, {5, 0x160, 0x16E, 0x16F, 0xF0},
    };
    for (const selector_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selector " << int(c.selector));
        atapi::open_channel(c.selector);
        const atapi::register_map& ports = atapi::channel_registers();
        const int base = c.command_base;
        const int expected[] = {base,     base + 1, base + 2, base + 3,           base + 4,
                                base + 5, base + 6, base + 7, c.alternate_status, c.drive_address};
        const int actual[] = {ports.data,          ports.error,        ports.sector_count,
                              ports.sector_number, ports.cylinder_low, ports.cylinder_high,
                              ports.drive_head,    ports.status,       ports.alternate_status,
                              ports.drive_address};
        EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(actual)));
        EXPECT_TRUE(atapi::channel_is_bound());
        EXPECT_EQ(atapi::channel_interrupt_line(), atapi::INTERRUPT_LINE_NONE);
        EXPECT_EQ(record().drive_head, c.drive_head);
        EXPECT_EQ(record().features, 0);
        EXPECT_EQ(record().cylinder, 2648);
        EXPECT_EQ(record().command, atapi::ATA_PACKET);
        EXPECT_EQ(record().flags, 0);
        EXPECT_EQ(record().sector_count, 0);
        EXPECT_EQ(record().sector_number, 0);
        EXPECT_EQ(record().data_in, atapi::data_buffer());
        EXPECT_EQ(record().data_out, atapi::data_buffer());
    }
}

TEST_F(ChannelTest, SetUpLeavesTheFieldsItDoesNotOwn) {
    record().timeout = 1234;
    record().bytes_in = 7;
    record().bytes_out = 8;
    record().elapsed = 9;
    record().packet[3] = 0x42;
    record().flags = atapi::TRACE | atapi::REWIND_IN;
    record().data_in = nullptr;
    atapi::open_channel(1);
    EXPECT_EQ(record().timeout, 1234u);
    EXPECT_EQ(record().bytes_in, 7u);
    EXPECT_EQ(record().bytes_out, 8u);
    EXPECT_EQ(record().elapsed, 9u);
    EXPECT_EQ(record().packet[3], 0x42);
    EXPECT_EQ(record().flags, 0);
    EXPECT_EQ(record().data_in, atapi::data_buffer());
}

struct row_case {
    int device;
    uint8_t irq;
    uint8_t dma;
    uint8_t line;
    uint8_t features;
    uint8_t drive_head;
};

TEST_F(ChannelTest, AdapterRowsGiveLineDmaAndDevice) {
    const row_case cases[] = {
        {0, 14, 0xFF, 14, 0, 0xE0}, {1, 15, 0xFF, 15, 0, 0xF0},
        {2, 0, 0xFF, 0, 0, 0xE0},  // only bit 0 of the device counts
        {3, 0xFF, 3, 0, 1, 0xF0},   {0, 13, 0, 0, 1, 0xE0},
    };
    for (const row_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "irq " << int(c.irq) << " dma " << int(c.dma));
        atapi::adapter_table table = atapi::BUILT_IN_ADAPTERS;
        table.rows[1].irq = c.irq;
        table.rows[1].dma = c.dma;
        atapi::init_channel(c.device, 1, table);
        EXPECT_EQ(atapi::channel_interrupt_line(), c.line);
        EXPECT_EQ(record().features, c.features);
        EXPECT_EQ(record().drive_head, c.drive_head);
        EXPECT_EQ(atapi::channel_registers().status, 0x177);
    }
}

TEST_F(ChannelTest, SetRegisterMapComputesEveryPort) {
    atapi::set_register_map(0x3E0, 0x1E8, 15);
    const atapi::register_map& ports = atapi::channel_registers();
    EXPECT_EQ(ports.data, 0x1E8);
    EXPECT_EQ(ports.status, 0x1EF);
    EXPECT_EQ(ports.alternate_status, 0x3E6);
    EXPECT_EQ(ports.drive_address, 0x3E7);
    EXPECT_EQ(atapi::channel_interrupt_line(), 15);
}

// Indices past the table, and the negative ones of selectors 0x80 and up,
// leave the library bound to nothing: no port is touched afterwards.
TEST_F(ChannelTest, IndicesWithoutARowAreRefused) {
    struct refused {
        const char* what;
        void (*bind)();
    };
    const refused cases[] = {
        {"selector 6", [] { atapi::open_channel(6); }},
        {"selector 7", [] { atapi::open_channel(7); }},
        {"selector 0x80", [] { atapi::open_channel(0x80); }},
        {"selector 0xFF", [] { atapi::open_channel(0xFF); }},
        {"index 3", [] { atapi::init_channel(0, 3, atapi::BUILT_IN_ADAPTERS); }},
        {"index -1", [] { atapi::init_channel(0, -1, atapi::BUILT_IN_ADAPTERS); }},
    };
    // Bound first to a channel with a line, which a refusal must not leave
    // in use.
    atapi::adapter_table with_line = atapi::BUILT_IN_ADAPTERS;
    with_line.rows[1].irq = atapi::IRQ_LINE_15;
    const pc::interrupt_vector vector_15 = pc::get_interrupt_vector(atapi::VECTOR_IRQ_15);
    for (const refused& c : cases) {
        SCOPED_TRACE(c.what);
        atapi::init_channel(atapi::DEVICE_MASTER, 1, with_line);
        c.bind();
        EXPECT_FALSE(atapi::channel_is_bound());

        pc_host::start_port_recording();
        atapi::task_file_snapshot snapshot{};
        atapi::read_task_file(snapshot);
        EXPECT_EQ(snapshot.status, 0xFF);
        EXPECT_EQ(snapshot.alternate_status, 0xFF);
        EXPECT_EQ(atapi::check_atapi_signature(), atapi::SIGNATURE_ABSENT);
        EXPECT_EQ(atapi::test_unit_ready(TIMEOUT_MS), atapi::ERR_NO_CHANNEL);
        atapi::inquiry_data data = inquiry_request(36);
        EXPECT_EQ(atapi::inquiry(data, TIMEOUT_MS), atapi::ERR_NO_CHANNEL);
        EXPECT_EQ(atapi::reset_device(), atapi::ERR_NO_CHANNEL);
        for (const atapi::status_wait wait :
             {atapi::wait_drdy(), atapi::wait_not_busy(), atapi::wait_drq()}) {
            EXPECT_EQ(wait, atapi::status_timed_out(atapi::FLOATING_STATUS)) << "no port read";
        }
        EXPECT_EQ(atapi::wait_phase(),
                  atapi::phase_wait_of(atapi::PHASE_TIMED_OUT, atapi::FLOATING_STATUS));
        EXPECT_EQ(atapi::wait_irq(), atapi::WAIT_TIMED_OUT);
        EXPECT_EQ(atapi::select_device(), atapi::FLOATING_STATUS);
        atapi::select_master();
        uint16_t words[2] = {0x1111, 0x2222};
        atapi::input_words(2, words);
        EXPECT_EQ(words[0], 0x1111);
        EXPECT_TRUE(pc_host::recorded_port_accesses().empty());
        EXPECT_EQ(pc::get_interrupt_vector(atapi::VECTOR_IRQ_15), vector_15);
        pc_host::stop_port_recording();
    }
}

TEST_F(ChannelTest, NothingWorksBeforeTheFirstSetUp) {
    // A refused index is the same state the library starts in.
    atapi::open_channel(0x90);
    record().command = atapi::ATA_IDENTIFY_PACKET_DEVICE;
    EXPECT_EQ(atapi::issue_command(record()), atapi::ERR_NO_CHANNEL);
    atapi::open_channel(DRIVE_SELECTOR);
    EXPECT_TRUE(atapi::channel_is_bound());
    EXPECT_EQ(atapi::test_unit_ready(TIMEOUT_MS), atapi::RESULT_OK);
}

TEST_F(ChannelTest, SelectingWritesDriveHeadOnTheBoundChannelOnly) {
    struct select_case {
        uint8_t selector;
        uint16_t drive_head_port;
        uint8_t device_value;
        uint8_t status;  // the drive sits at selector 2 and shows DRDY after a command
    };
    ASSERT_EQ(atapi::test_unit_ready(TIMEOUT_MS), atapi::RESULT_OK);
    const select_case cases[] = {
        {0, 0x1F6, 0x00, 0xFF},
        {2, 0x176, 0x00, 0x50},
        {3, 0x176, 0x10, 0x00},
        {5, 0x166, 0x10, 0xFF},
    };
    for (const select_case& c : cases) {
        SCOPED_TRACE(c.selector);
        atapi::open_channel(c.selector);
        pc_host::start_port_recording();
        EXPECT_EQ(atapi::select_device(), c.status);
        atapi::select_master();
        pc_host::stop_port_recording();
        const std::vector<pc_host::port_access> expected = {
            {pc_host::port_access_kind::out8, c.drive_head_port, c.device_value},
            {pc_host::port_access_kind::in8, static_cast<uint16_t>(c.drive_head_port + 1),
             c.status},
            {pc_host::port_access_kind::out8, c.drive_head_port, 0xE0},
        };
        EXPECT_EQ(pc_host::recorded_port_accesses(), expected);
    }
}

TEST_F(ChannelTest, SnapshotTakesTheRegistersInItsOrder) {
    pc_host::start_port_recording();
    atapi::task_file_snapshot snapshot{};
    atapi::read_task_file(snapshot);
    const auto& accesses = pc_host::recorded_port_accesses();
    const uint16_t order[] = {0x177, 0x176, 0x175, 0x174, 0x173, 0x172, 0x171, 0x377, 0x376};
    ASSERT_EQ(accesses.size(), std::size(order));
    for (size_t i = 0; i < accesses.size(); ++i) {
        EXPECT_EQ(accesses[i].kind, pc_host::port_access_kind::in8);
        EXPECT_EQ(accesses[i].port, order[i]);
    }
    // The drive at power-on shows its signature.
    EXPECT_EQ(snapshot.cylinder_high, 0xEB);
    EXPECT_EQ(snapshot.cylinder_low, 0x14);
    EXPECT_EQ(snapshot.error, 0x01);
}

}  // namespace
}  // namespace atapi_test
