// Device operations: INQUIRY and its decode, TEST UNIT READY, the device
// reset, and the signature check.
#include <gtest/gtest.h>

#include "drive_fixture.h"

namespace atapi_test {
namespace {

using DeviceTest = drive_test;

TEST_F(DeviceTest, InquiryDecodesTheDrivesStandardData) {
    atapi::inquiry_data data = inquiry_request(36);
    EXPECT_EQ(atapi::inquiry(data, TIMEOUT_MS), atapi::RESULT_OK);
    EXPECT_EQ(data.device_type, atapi::DEVICE_TYPE_CDROM);
    EXPECT_EQ(data.removable, 1);
    EXPECT_EQ(data.ansi_version, 0);
    EXPECT_EQ(data.response_format, 0x01);
    EXPECT_EQ(data.additional_length, 31);
    EXPECT_STREQ(data.vendor_id, "TORV    ");
    EXPECT_STREQ(data.product_id, "ZK CD-ROM       ");
    EXPECT_STREQ(data.product_revision, "1.0 ");
    // Bytes 36 to 55 were not sent: they are what the buffer held.
    EXPECT_EQ(std::string(data.vendor_specific), std::string(20, static_cast<char>(SENTINEL)));
    EXPECT_EQ(data.raw_data, atapi::data_buffer());
    EXPECT_EQ(data.bytes_received, 36u);
    const uint8_t packet[12] = {0x12, 0, 0, 0, 36, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(record().packet, packet, 12), 0);
}

TEST_F(DeviceTest, InquiryDecodesEveryFieldAlsoAfterAFailedCommand) {
    const uint8_t raw[56] = {
        0xE5, 0x80, 0xDB, 0x2F, 0x33, 0,   0,    0,    // type 5 with qualifier bits, versions 3/3/3
        'V',  'E',  'N',  'D',  'O',  'R', '\t', ' ',  // copied as they are
        'P',  'R',  'O',  'D',  'U',  'C', 'T',  ' ', 'N', 'A', 'M', 'E', ' ', ' ',
        ' ',  '!',  'R',  'E',  'V',  '9', 'v',  's', '0', '1', '2', '3', '4', '5',
        '6',  '7',  '8',  '9',  'a',  'b', 'c',  'd', 'e', 'f', 'g', 'h'};
    std::memcpy(buffer(), raw, sizeof raw);
    pc_host::ide_faults faults;
    faults.unknown_phase = true;
    pc_host::set_ide_faults(faults);
    atapi::inquiry_data data = inquiry_request(36);
    data.page_code = 0x83;
    EXPECT_EQ(atapi::inquiry(data, TIMEOUT_MS), atapi::ERR_PHASE_TIMEOUT);
    EXPECT_EQ(data.device_type, 0x05);
    EXPECT_EQ(data.removable, 1);
    EXPECT_EQ(data.iso_version, 3);
    EXPECT_EQ(data.ecma_version, 3);
    EXPECT_EQ(data.ansi_version, 3);
    EXPECT_EQ(data.response_format, 0x0F);
    EXPECT_EQ(data.additional_length, 0x33);
    EXPECT_STREQ(data.vendor_id, "VENDOR\t ");
    EXPECT_STREQ(data.product_id, "PRODUCT NAME   !");
    EXPECT_STREQ(data.product_revision, "REV9");
    EXPECT_STREQ(data.vendor_specific, "vs0123456789abcdefgh");
    EXPECT_EQ(data.bytes_received, 0u);
    EXPECT_EQ(record().packet[2], 0x83);
}

TEST_F(DeviceTest, InquiryNearTheEndOfTheBufferDecodesOnlyWhatLiesInIt) {
    uint8_t* const end = atapi::data_buffer() + atapi::DATA_BUFFER_SIZE;
    record().data_in = end - 40;
    atapi::inquiry_data data = inquiry_request(36);
    EXPECT_EQ(atapi::inquiry(data, TIMEOUT_MS), atapi::RESULT_OK);
    EXPECT_STREQ(data.product_revision, "1.0 ");
    // Bytes 36 to 39 lie in the buffer, 40 to 55 past it: those read as 0.
    EXPECT_EQ(std::string(data.vendor_specific), std::string(4, static_cast<char>(SENTINEL)));
    EXPECT_EQ(data.raw_data, end - 40);
    record().data_in = atapi::data_buffer();
}

TEST_F(DeviceTest, InquiryAsksForVitalProductDataWithBitZeroOnly) {
    atapi::inquiry_data data = inquiry_request(36);
    data.evpd = 0xFF;
    // The drive has no VPD pages: ILLEGAL REQUEST with ABRT.
    EXPECT_EQ(atapi::inquiry(data, TIMEOUT_MS), 0x5451);
    EXPECT_EQ(record().packet[1], 0x01);
}

TEST_F(DeviceTest, TestUnitReadyTellsWhetherAMediumIsIn) {
    EXPECT_EQ(atapi::test_unit_ready(TIMEOUT_MS), atapi::RESULT_OK);
    pc_host::set_cdrom_medium(false);
    EXPECT_EQ(atapi::test_unit_ready(TIMEOUT_MS), 0x2051);
    const uint8_t zeros[12] = {};
    EXPECT_EQ(std::memcmp(record().packet, zeros, 12), 0);
}

TEST_F(DeviceTest, SoftResetRunsUntracedAndPutsTheRecordBack) {
    record().flags = atapi::TRACE | atapi::WORD_INPUT;
    record().sector_count = 9;
    EXPECT_EQ(atapi::soft_reset(500), atapi::RESULT_OK);
    EXPECT_EQ(pc_host::redirected_output(), "");
    EXPECT_EQ(record().flags, 0);
    EXPECT_EQ(record().command, atapi::ATA_PACKET);
    EXPECT_EQ(record().sector_count, 0);
    EXPECT_EQ(record().timeout, 500u);
}

TEST_F(DeviceTest, ResetBringsTheSignatureBack) {
    pc::port_out8(atapi::channel_registers().drive_head, 0xE0);
    atapi::inquiry_data data = inquiry_request(36);
    ASSERT_EQ(atapi::inquiry(data, TIMEOUT_MS), atapi::RESULT_OK);
    EXPECT_EQ(atapi::check_atapi_signature(), atapi::SIGNATURE_ABSENT);
    EXPECT_EQ(atapi::reset_device(), atapi::RESULT_OK);
    EXPECT_EQ(atapi::check_atapi_signature(), atapi::SIGNATURE_PRESENT);
    EXPECT_EQ(record().timeout, atapi::RESET_TIMEOUT_MS);
}

TEST_F(DeviceTest, SlaveDriveShowsItsSignatureWithItsDeviceBit) {
    pc_host::set_cdrom_position(pc_host::cdrom_position::secondary_slave);
    atapi::open_channel(3);
    EXPECT_EQ(atapi::reset_device(), atapi::RESULT_OK);
    atapi::task_file_snapshot snapshot{};
    atapi::read_task_file(snapshot);
    EXPECT_EQ(snapshot.drive_head, 0x10);
    EXPECT_EQ(atapi::check_atapi_signature(), atapi::SIGNATURE_PRESENT);
    // The absent master beside it answers with Status 0 and no signature.
    atapi::open_channel(2);
    EXPECT_EQ(atapi::reset_device(), atapi::RESULT_OK);
    EXPECT_EQ(atapi::check_atapi_signature(), atapi::SIGNATURE_ABSENT);
    EXPECT_EQ(atapi::test_unit_ready(TIMEOUT_MS), atapi::ERR_NOT_READY);
}

struct signature_case {
    const char* what;
    pc_host::cdrom_registers registers;
    int16_t result;
};

// Fields: Status, Alternate Status, Error, Sector Count, Sector Number,
// Cylinder Low, Cylinder High, Drive/Head.
TEST_F(DeviceTest, SignatureNeedsEveryRegister) {
    const signature_case cases[] = {
        {"signature", {0x00, 0x00, 0x01, 0x01, 0x01, 0x14, 0xEB, 0x00}, 0},
        {"signature, seek complete, slave bit",
         {0x10, 0x10, 0x01, 0x01, 0x01, 0x14, 0xEB, 0x10},
         0},
        {"Drive/Head A0", {0x00, 0x00, 0x01, 0x01, 0x01, 0x14, 0xEB, 0xA0}, -1},
        {"Status 50", {0x50, 0x50, 0x01, 0x01, 0x01, 0x14, 0xEB, 0x00}, -1},
        {"Alternate Status differs", {0x00, 0x10, 0x01, 0x01, 0x01, 0x14, 0xEB, 0x00}, -1},
        {"Error 0 after reset", {0x00, 0x00, 0x00, 0x01, 0x01, 0x14, 0xEB, 0x00}, -1},
        {"Cylinder High", {0x00, 0x00, 0x01, 0x01, 0x01, 0x14, 0xEC, 0x00}, -1},
        {"Cylinder Low", {0x00, 0x00, 0x01, 0x01, 0x01, 0x15, 0xEB, 0x00}, -1},
        {"Sector Number", {0x00, 0x00, 0x01, 0x01, 0x00, 0x14, 0xEB, 0x00}, -1},
        {"Sector Count", {0x00, 0x00, 0x01, 0x03, 0x01, 0x14, 0xEB, 0x00}, -1},
    };
    for (const signature_case& c : cases) {
        SCOPED_TRACE(c.what);
        pc_host::force_cdrom_registers(c.registers);
        EXPECT_EQ(atapi::check_atapi_signature(), c.result);
    }
}

TEST_F(DeviceTest, NoDeviceOnTheChannelIsNoSignature) {
    atapi::open_channel(0);  // nothing on the primary channel: every port reads FF
    atapi::task_file_snapshot snapshot{};
    atapi::read_task_file(snapshot);
    EXPECT_EQ(snapshot.status, 0xFF);
    EXPECT_EQ(snapshot.drive_address, 0xFF);
    EXPECT_EQ(atapi::check_atapi_signature(), atapi::SIGNATURE_ABSENT);
}

}  // namespace
}  // namespace atapi_test
