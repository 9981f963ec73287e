// READ LONG through request headers: sectors byte-equal to the image in
// both address modes, into transfer addresses anywhere, the answers to
// reads that cannot be done, and SEEK and PREFETCH, which move the head.
#include <algorithm>

#include "driver_fixture.h"

namespace driver_test {
namespace {

using ReadTest = driver_test;

TEST_F(ReadTest, ReadsSectorsByteEqualToTheImageInBothAddressModes) {
    ASSERT_EQ(init_default(), dosabi::STATUS_DONE);
    struct read_case {
        uint8_t mode;
        uint32_t address;
        uint32_t sector;
        uint16_t count;
        pc::far_address to;
    };
    const read_case cases[] = {
        {dosabi::ADDRESSING_HSG, 16, 16, 1, pc::make_far_address(0x2000, 0x0000)},
        {dosabi::ADDRESSING_HSG, 0, 0, 100, pc::make_far_address(0x3000, 0x0000)},  // 200 KB
        // Red Book 00:02:16 is sector 16; 01:00:00 is 4500 - 150.
        {dosabi::ADDRESSING_RED_BOOK, 0x00000210, 16, 3, pc::make_far_address(0x2000, 0x0006)},
        {dosabi::ADDRESSING_RED_BOOK, 0x00010000, 4350, 0, pc::make_far_address(0x2000, 0)},
        // An offset near the segment's end: the data runs on into the next 64 KB.
        {dosabi::ADDRESSING_HSG, 40, 40, 4, pc::make_far_address(0x4FFF, 0xF000)},
        // Past the first megabyte (the HMA, which DOS=HIGH uses): the data
        // stays there and does not wrap onto the vector table at 0000:0000.
        {dosabi::ADDRESSING_HSG, 8, 8, 2, pc::make_far_address(0xFFFF, 0x0010)},
        {dosabi::ADDRESSING_HSG, 9, 9, 1, pc::make_far_address(0xF800, 0x7F00)},
    };
    for (const read_case& c : cases) {
        std::memset(memory(c.to), SENTINEL, c.count * 2048u + 1);
        EXPECT_EQ(read(c.address, c.count, c.to, c.mode), dosabi::STATUS_DONE) << c.address;
        EXPECT_TRUE(holds_sectors(c.to, c.sector, c.count)) << c.address;
        EXPECT_EQ(memory(c.to)[c.count * 2048], SENTINEL) << "one byte past the transfer";
    }
    const std::vector<uint8_t> vector_table(memory(0), memory(0) + 1024);
    EXPECT_EQ(vector_table, std::vector<uint8_t>(1024, 0));
}

TEST_F(ReadTest, ReadsThatCannotBeDoneGiveTheInterfacesErrors) {
    ASSERT_EQ(init_default(), dosabi::STATUS_DONE);
    const pc::far_address to = pc::make_far_address(0x2000, 0);
    struct error_case {
        const char* what;
        dosabi::read_request request;
        uint16_t status;
    };
    dosabi::read_request raw = read_request(0, 1, to);
    raw.read_mode = dosabi::READ_MODE_RAW;
    dosabi::read_request other_unit = read_request(0, 1, to);
    other_unit.header.subunit = 1;
    const error_case cases[] = {
        {"past the end", read_request(99, 2, to),
         dosabi::error_status(dosabi::ERROR_SECTOR_NOT_FOUND)},
        {"far past the end", read_request(5000, 1, to),
         dosabi::error_status(dosabi::ERROR_SECTOR_NOT_FOUND)},
        {"frame 75", read_request(0x0000024B, 1, to, dosabi::ADDRESSING_RED_BOOK),
         dosabi::error_status(dosabi::ERROR_SECTOR_NOT_FOUND)},
        {"inside the lead-in", read_request(0x00000100, 1, to, dosabi::ADDRESSING_RED_BOOK),
         dosabi::error_status(dosabi::ERROR_SECTOR_NOT_FOUND)},
        {"an addressing mode of 2", read_request(0, 1, to, 2),
         dosabi::error_status(dosabi::ERROR_SECTOR_NOT_FOUND)},
        {"raw mode", raw, dosabi::error_status(dosabi::ERROR_UNKNOWN_COMMAND)},
        // One byte more than fits below FFFF:FFFF: no wrap onto FFFF:0000.
        {"past FFFF:FFFF", read_request(0, 1, pc::make_far_address(0xFFFF, 0xF801)),
         dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE)},
        {"past FFFF:FFFF in a later command",
         read_request(0, 64, pc::make_far_address(0xF000, 0x0000)),
         dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE)},
        {"subunit 1", other_unit, dosabi::error_status(dosabi::ERROR_UNKNOWN_UNIT)},
    };
    for (const error_case& c : cases) {
        std::memset(memory(to), SENTINEL, 4096);
        std::memset(memory(pc::make_far_address(0xFFFF, 0)), SENTINEL, 0x10000);
        EXPECT_EQ(send(c.request).header.status, c.status) << c.what;
        EXPECT_EQ(std::count(memory(pc::make_far_address(0xFFFF, 0)),
                             memory(pc::make_far_address(0xFFFF, 0)) + 0x10000, SENTINEL),
                  0x10000)
            << c.what << ": nothing written at the top of memory";
    }
    // The last sector that fits ends exactly at FFFF:FFFF.
    const pc::far_address last = pc::make_far_address(0xFFFF, 0xF800);
    EXPECT_EQ(read(3, 1, last), dosabi::STATUS_DONE);
    EXPECT_TRUE(holds_sectors(last, 3, 1));
}

TEST_F(ReadTest, NoDiscGivesNotReadyAndAChangedDiscIsReadAfterOneRetry) {
    ASSERT_EQ(init_default(), dosabi::STATUS_DONE);
    EXPECT_EQ(media_changed(), dosabi::MEDIA_CHANGED);  // INIT: read the disc afresh
    EXPECT_EQ(media_changed(), dosabi::MEDIA_NOT_CHANGED);
    const pc::far_address to = pc::make_far_address(0x2000, 0);

    pc_host::set_cdrom_medium(false);
    EXPECT_EQ(read(16, 1, to), dosabi::error_status(dosabi::ERROR_NOT_READY));
    EXPECT_EQ(media_changed(), dosabi::MEDIA_DONT_KNOW);

    pc_host::set_cdrom_medium(true);  // the drive reports UNIT ATTENTION once
    std::memset(memory(to), SENTINEL, 2048);
    EXPECT_EQ(read(16, 1, to), dosabi::STATUS_DONE);
    EXPECT_TRUE(holds_sectors(to, 16, 1));
    EXPECT_EQ(media_changed(), dosabi::MEDIA_CHANGED);
    EXPECT_EQ(media_changed(), dosabi::MEDIA_NOT_CHANGED);

    pc_host::change_cdrom_medium();  // noticed by the media-change question itself
    EXPECT_EQ(media_changed(), dosabi::MEDIA_CHANGED);
}

TEST_F(ReadTest, ADriveThatStopsAnsweringGivesNotReadyWithinTheTimeLimit) {
    ASSERT_EQ(init_default(), dosabi::STATUS_DONE);
    const pc::far_address to = pc::make_far_address(0x2000, 0);
    for (bool pc_host::ide_faults::*fault :
         {&pc_host::ide_faults::busy_stuck, &pc_host::ide_faults::drq_never,
          &pc_host::ide_faults::unknown_phase, &pc_host::ide_faults::endless_blocks}) {
        pc_host::ide_faults faults;
        faults.*fault = true;
        pc_host::set_ide_faults(faults);
        EXPECT_EQ(read(16, 1, to), dosabi::error_status(dosabi::ERROR_NOT_READY));
        pc_host::set_ide_faults({});
        std::memset(memory(to), SENTINEL, 2048);
        EXPECT_EQ(read(16, 1, to), dosabi::STATUS_DONE);  // and works again afterwards
        EXPECT_TRUE(holds_sectors(to, 16, 1));
    }
}

TEST_F(ReadTest, SeekAndPrefetchMoveTheHeadOnAReadyDriveOnly) {
    ASSERT_EQ(init_default(), dosabi::STATUS_DONE);
    constexpr uint32_t TARGET = 0x00000305;  // Red Book 00:03:05 is sector 3 * 75 + 5 - 150
    constexpr uint32_t TARGET_SECTOR = 80;
    constexpr uint32_t ELSEWHERE = 0x00000210;  // 00:02:16, sector 16
    struct seek_case {
        const char* what;
        uint8_t command;
    };
    const seek_case cases[] = {
        {"SEEK", dosabi::COMMAND_SEEK},
        {"READ LONG PREFETCH", dosabi::COMMAND_READ_LONG_PREFETCH},
    };
    for (const seek_case& c : cases) {
        // A read of sector 0 takes the head away from the target first.
        ASSERT_EQ(read(0, 1, pc::make_far_address(0x2000, 0)), dosabi::STATUS_DONE) << c.what;
        dosabi::read_request seek = read_request(TARGET, 0, 0, dosabi::ADDRESSING_RED_BOOK);
        seek.header.command = c.command;
        EXPECT_EQ(send(seek).header.status, dosabi::STATUS_DONE) << c.what;
        EXPECT_EQ(head_location(), TARGET_SECTOR) << c.what;
        pc_host::set_cdrom_medium(false);
        seek.start_sector = ELSEWHERE;
        EXPECT_EQ(send(seek).header.status, dosabi::error_status(dosabi::ERROR_NOT_READY))
            << c.what;
        EXPECT_EQ(head_location(), TARGET_SECTOR)
            << c.what << ": a seek that failed leaves the head";
        pc_host::set_cdrom_medium(true);
    }
}

}  // namespace
}  // namespace driver_test
