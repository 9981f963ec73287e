// The port accesses of one INQUIRY, in order and with their values, as the
// emulated bus records them.
#include <gtest/gtest.h>

#include "drive_fixture.h"

namespace atapi_test {
namespace {

using pc_host::port_access;
using pc_host::port_access_kind;

constexpr port_access in8(uint16_t port, uint8_t value) {
    return {port_access_kind::in8, port, value};
}
constexpr port_access out8(uint16_t port, uint8_t value) {
    return {port_access_kind::out8, port, value};
}
constexpr port_access out16(uint16_t port, uint16_t value) {
    return {port_access_kind::out16, port, value};
}

using sequence_test = drive_test;

void expect_recorded(const port_access* expected, size_t count);

TEST_F(sequence_test, InquiryOnAFreshDrive) {
    const port_access expected[] = {
        // Readiness: no DRDY after the reset, but the signature byte.
        in8(0x177, 0x00),
        in8(0x174, 0x14),
        // Features, byte count limit 2648, Drive/Head, PACKET.
        out8(0x171, 0x00),
        out8(0x174, 0x58),
        out8(0x175, 0x0A),
        out8(0x176, 0xE0),
        out8(0x177, 0xA0),
        // DRQ at once, then the packet, low byte first in each word.
        in8(0x177, 0x58),
        out16(0x170, 0x0012),
        out16(0x170, 0x0000),
        out16(0x170, 0x0024),
        out16(0x170, 0x0000),
        out16(0x170, 0x0000),
        out16(0x170, 0x0000),
        // Data-in phase, no ERR, 36 bytes in one string input.
        in8(0x177, 0x58),
        in8(0x172, 0x02),
        in8(0x177, 0x58),
        in8(0x174, 0x24),
        in8(0x175, 0x00),
        {port_access_kind::in16_string, 0x170, 18},
        // Completion, no ERR.
        in8(0x177, 0x50),
        in8(0x172, 0x03),
        in8(0x177, 0x50),
    };
    pc_host::start_port_recording();
    atapi::inquiry_data data = inquiry_request(36);
    EXPECT_EQ(atapi::inquiry(data, TIMEOUT_MS), atapi::RESULT_OK);
    pc_host::stop_port_recording();
    expect_recorded(expected, std::size(expected));
}

void expect_recorded(const port_access* expected, size_t count) {
    const auto& recorded = pc_host::recorded_port_accesses();
    const size_t common = std::min(recorded.size(), count);
    for (size_t i = 0; i < common; ++i) {
        EXPECT_EQ(recorded[i], expected[i])
            << "access " << i << ": recorded " << pc_host::describe(recorded[i]) << ", expected "
            << pc_host::describe(expected[i]);
    }
    EXPECT_EQ(recorded.size(), count);
}

TEST_F(sequence_test, DeviceResetOfAReadyDrive) {
    ASSERT_EQ(atapi::test_unit_ready(TIMEOUT_MS), atapi::RESULT_OK);  // DRDY from now on
    const port_access expected[] = {
        // WAIT_DRDY: DRDY at the first look.
        in8(0x177, 0x50),
        // Every task-file register, Sector Count 0, then DEVICE RESET.
        out8(0x171, 0x00),
        out8(0x172, 0x00),
        out8(0x173, 0x00),
        out8(0x174, 0x58),
        out8(0x175, 0x0A),
        out8(0x176, 0xE0),
        out8(0x177, 0x08),
        // BSY clear: done, ERR not looked at.
        in8(0x177, 0x00),
    };
    pc_host::start_port_recording();
    EXPECT_EQ(atapi::reset_device(), atapi::RESULT_OK);
    pc_host::stop_port_recording();
    expect_recorded(expected, std::size(expected));
}

TEST_F(sequence_test, IdentifyPacketDeviceLooksAtStatusBeforeTheBlock) {
    record().command = atapi::ATA_IDENTIFY_PACKET_DEVICE;
    record().timeout = TIMEOUT_MS;
    pc_host::start_port_recording();
    EXPECT_EQ(atapi::issue_command(record()), atapi::RESULT_OK);
    pc_host::stop_port_recording();
    std::vector<port_access> expected = {
        in8(0x177, 0x00),  in8(0x174, 0x14),  // readiness by the signature byte
        out8(0x171, 0x00), out8(0x172, 0x00), out8(0x173, 0x00), out8(0x174, 0x58),
        out8(0x175, 0x0A), out8(0x176, 0xE0), out8(0x177, 0xA1), in8(0x177, 0x58),  // BSY clear
        in8(0x177, 0x58),                                                           // no ERR
        in8(0x177, 0x58),                                                           // DRQ
        in8(0x177, 0x58),  // DRQ once more before the words
    };
    const auto& recorded = pc_host::recorded_port_accesses();
    ASSERT_EQ(recorded.size(), expected.size() + 256);
    for (size_t i = expected.size(); i < recorded.size(); ++i) {
        EXPECT_EQ(recorded[i].kind, pc_host::port_access_kind::in16);
        EXPECT_EQ(recorded[i].port, 0x170);
    }
    expected.insert(expected.end(), recorded.begin() + static_cast<long>(expected.size()),
                    recorded.end());
    expect_recorded(expected.data(), expected.size());
}

}  // namespace
}  // namespace atapi_test
