// The time limit of a packet command as a whole: a drive that keeps
// offering data phases and never completes is left at the first data phase
// past the limit with ERR_COMMAND_TIMEOUT, and a reset brings it back.
#include <gtest/gtest.h>

#include "drive_fixture.h"

namespace atapi_test {
namespace {

using CommandLimitTest = drive_test;

constexpr uint32_t SECTOR_BYTES = pc_host::CDROM_SECTOR_SIZE;

struct endless_case {
    const char* what;
    std::vector<uint8_t> packet;
    uint16_t byte_count_limit;
    // The data area ran out before the time did (ERR_DATA_OVERRUN's case).
    bool past_the_data_buffer;
};

void expect_inquiry_works() {
    atapi::inquiry_data data{};
    data.allocation_length = atapi::INQUIRY_STANDARD_LENGTH;
    EXPECT_EQ(atapi::inquiry(data, TIMEOUT_MS), atapi::RESULT_OK);
    EXPECT_EQ(data.bytes_received, atapi::INQUIRY_STANDARD_LENGTH);
    EXPECT_STREQ(data.product_id, "ZK CD-ROM       ");
}

// After its last block the drive starts the same data again, for ever.
TEST_F(CommandLimitTest, EndlessBlocksAreLeftAtTheLimitAndResetRecoversTheDrive) {
    const endless_case cases[] = {
        {"36-byte blocks without end", {0x12, 0, 0, 0, 36}, atapi::DEFAULT_BYTE_COUNT_LIMIT, false},
        // The data area fills after 13 blocks; what follows is read and
        // dropped, and the time limit still ends it.
        {"sector-sized blocks without end, past the data buffer",
         {0x28, 0, 0, 0, 0, 0, 0, 0, 1},
         SECTOR_BYTES,
         true},
        {"data-out blocks without end", {0x55, 0x10, 0, 0, 0, 0, 0, 0, 100}, 16, false},
    };
    for (const endless_case& c : cases) {
        SCOPED_TRACE(c.what);
        pc_host::set_ide_faults(only(&pc_host::ide_faults::endless_blocks));
        set_packet(c.packet);
        record().cylinder = c.byte_count_limit;
        record().timeout = TIMEOUT_MS;
        uint16_t result = 0;
        const uint32_t spent = virtual_ms_of([&] { result = atapi::issue_command(record()); });
        EXPECT_EQ(result, atapi::ERR_COMMAND_TIMEOUT);
        EXPECT_GT(record().elapsed, TIMEOUT_MS);
        EXPECT_LT(spent, 2 * TIMEOUT_MS);
        EXPECT_GT(record().bytes_in + record().bytes_out, 0u);
        if (c.past_the_data_buffer) {
            EXPECT_GT(record().bytes_in, atapi::DATA_BUFFER_SIZE) << "it overran first";
        }
        EXPECT_EQ(alternate_status() & atapi::STATUS_DRQ, atapi::STATUS_DRQ)
            << "the drive is left in the command";

        pc_host::set_ide_faults({});
        record().cylinder = atapi::DEFAULT_BYTE_COUNT_LIMIT;
        EXPECT_EQ(atapi::reset_device(), atapi::RESULT_OK);
        expect_inquiry_works();
    }
}

// A word read with one byte left reads 0 and moves nothing: the same 5-byte
// block shows again and again, as on QEMU 7.2.
TEST_F(CommandLimitTest, InquiryOfAnOddBlockThatNeverEndsTimesOut) {
    pc_host::set_ide_faults(only(&pc_host::ide_faults::odd_block_stuck));
    atapi::inquiry_data odd = inquiry_request(5);
    uint16_t result = 0;
    const uint32_t spent = virtual_ms_of([&] { result = atapi::inquiry(odd, TIMEOUT_MS); });
    EXPECT_EQ(result, atapi::ERR_COMMAND_TIMEOUT);
    EXPECT_GT(record().elapsed, TIMEOUT_MS);
    EXPECT_LT(spent, 2 * TIMEOUT_MS);
    EXPECT_EQ(alternate_status() & atapi::STATUS_DRQ, atapi::STATUS_DRQ);
    // The first two words came whole; every read after them gave 0.
    const uint8_t first[] = {0x05, 0x80, 0x00, 0x21, 0x00};
    EXPECT_EQ(std::memcmp(odd.raw_data, first, sizeof first), 0);
    EXPECT_EQ(odd.bytes_received % 5, 0u) << "the announced 5 bytes, each time the block showed";
    // The fault stays on: a block of an even byte count ends on such a drive.
    EXPECT_EQ(atapi::reset_device(), atapi::RESULT_OK);
    expect_inquiry_works();
}

// READ (10) of many sectors, one block each, into the same place.
uint16_t long_read(uint32_t timeout) {
    atapi::ata_command& r = atapi::command_record();
    r.cylinder = SECTOR_BYTES;
    r.flags = atapi::REWIND_IN;
    r.timeout = timeout;
    return atapi::issue_command(r);
}

TEST_F(CommandLimitTest, LongCommandFinishesWithinAGenerousLimitAndIsCutByAShortOne) {
    constexpr uint16_t SECTORS = 600;
    constexpr uint32_t GENEROUS_MS = 30000;
    set_read_packet(0, SECTORS);
    EXPECT_EQ(long_read(GENEROUS_MS), atapi::RESULT_OK);
    EXPECT_EQ(record().bytes_in, SECTORS * SECTOR_BYTES);
    EXPECT_GT(record().elapsed, TIMEOUT_MS) << "the command takes longer than the short limit";
    EXPECT_LT(record().elapsed, GENEROUS_MS);

    EXPECT_EQ(long_read(TIMEOUT_MS), atapi::ERR_COMMAND_TIMEOUT);
    EXPECT_LT(record().bytes_in, SECTORS * SECTOR_BYTES);
    EXPECT_EQ(record().bytes_in % SECTOR_BYTES, 0u) << "whole blocks until the limit";
    EXPECT_EQ(atapi::reset_device(), atapi::RESULT_OK);
    record().flags = 0;
    record().cylinder = atapi::DEFAULT_BYTE_COUNT_LIMIT;
    expect_inquiry_works();
}

// Only data phases are held to the limit: a command whose completion comes
// after it, its last block before it, succeeds.
TEST_F(CommandLimitTest, CompletionAfterTheLimitIsNoFailure) {
    constexpr uint32_t INTERVAL_MS = 100;
    constexpr uint16_t SECTORS = 12;
    pc_host::set_cdrom_phase_delays(INTERVAL_MS, INTERVAL_MS);
    set_read_packet(0, SECTORS);
    // A block every interval, the completion one interval after the last.
    constexpr uint32_t LAST_BLOCK_MS = SECTORS * INTERVAL_MS;
    constexpr uint32_t BETWEEN_LAST_BLOCK_AND_COMPLETION = LAST_BLOCK_MS + INTERVAL_MS / 2;
    EXPECT_EQ(long_read(BETWEEN_LAST_BLOCK_AND_COMPLETION), atapi::RESULT_OK);
    EXPECT_GT(record().elapsed, BETWEEN_LAST_BLOCK_AND_COMPLETION);
    EXPECT_EQ(record().bytes_in, SECTORS * SECTOR_BYTES);

    EXPECT_EQ(long_read(LAST_BLOCK_MS - INTERVAL_MS / 2), atapi::ERR_COMMAND_TIMEOUT)
        << "a data phase past the limit ends it";
    EXPECT_EQ(record().bytes_in, SECTORS * SECTOR_BYTES) << "once its block is moved";
}

// A drive that streams a long READ (10) one sector a block, each block after
// the same interval, is left at the first block past the limit, for every
// limit the library keeps to: the time since the packet is counted in full,
// not modulo the clock's minute (at 59 s and a block every 2 s, every
// reading of the minute lands at or below the limit).
TEST_F(CommandLimitTest, StreamingDriveIsLeftAtTheLimitWhateverTheLimit) {
    constexpr uint32_t LIMITS_MS[] = {10000, 30000, 45000, 59000};
    constexpr uint32_t INTERVALS_MS[] = {700, 2000, 7000};
    // What the engine's own clock readings between two blocks add.
    constexpr uint32_t SLACK_MS = 50;
    for (const uint32_t limit : LIMITS_MS) {
        for (const uint32_t interval : INTERVALS_MS) {
            SCOPED_TRACE(testing::Message()
                         << "limit " << limit << " ms, a block every " << interval << " ms");
            pc_host::set_cdrom_phase_delays(interval, interval);
            set_read_packet(0, pc_host::CDROM_SECTORS);
            uint16_t result = 0;
            const uint32_t spent = virtual_ms_of([&] { result = long_read(limit); });
            EXPECT_EQ(result, atapi::ERR_COMMAND_TIMEOUT);
            EXPECT_GT(record().elapsed, limit);
            EXPECT_LE(record().elapsed, limit + interval + SLACK_MS);
            EXPECT_NEAR(spent, record().elapsed, SLACK_MS)
                << "elapsed is the time since the packet";
            EXPECT_EQ(record().bytes_in, (record().elapsed / interval) * SECTOR_BYTES)
                << "one block each interval";

            pc_host::set_cdrom_phase_delays(0, 0);
            EXPECT_EQ(atapi::reset_device(), atapi::RESULT_OK);
        }
    }
}

}  // namespace
}  // namespace atapi_test
