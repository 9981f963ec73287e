// A drive that is busy between the phases of a packet command may go on
// showing the bits of the phase before beside BSY (a finished block's DRQ,
// the data-in reason), and ATA gives them no meaning while BSY is set: the
// library waits for BSY to clear before it takes a phase from Status.
#include <gtest/gtest.h>

#include <vector>

#include "drive_fixture.h"

namespace atapi_test {
namespace {

using BusyStatusTest = drive_test;

constexpr uint32_t SECTORS = 3;
constexpr uint32_t SECTOR_BYTES = pc_host::CDROM_SECTOR_SIZE;

struct busy_case {
    const char* what;
    uint32_t first_phase_delay_ms;  // after the packet
    uint32_t next_phase_delay_ms;   // after each block
};

// The sectors a READ brings, one block a sector; its result in *result.
std::vector<uint8_t> read_three_sectors(uint16_t* result) {
    std::memset(atapi::data_buffer(), SENTINEL, atapi::DATA_BUFFER_SIZE);
    atapi::ata_command& record = atapi::command_record();
    std::memset(record.packet, 0, atapi::PACKET_SIZE);
    record.packet[0] = 0x28;  // READ (10) of sectors 20 to 22
    record.packet[5] = 20;
    record.packet[8] = SECTORS;
    record.cylinder = SECTOR_BYTES;
    record.timeout = TIMEOUT_MS;
    *result = atapi::issue_command(record);
    return std::vector<uint8_t>(atapi::data_buffer(),
                                atapi::data_buffer() + SECTORS * SECTOR_BYTES);
}

TEST_F(BusyStatusTest, PhasesWaitForBsyToClearWhateverTheOtherBitsShow) {
    uint16_t result = 0;
    const std::vector<uint8_t> expected = read_three_sectors(&result);
    ASSERT_EQ(result, atapi::RESULT_OK);
    const busy_case cases[] = {
        {"busy after the packet (a seek)", 30, 0},
        {"busy between the blocks", 0, 20},
        {"busy after the packet and between the blocks", 30, 20},
    };
    for (const busy_case& c : cases) {
        SCOPED_TRACE(c.what);
        pc_host::set_cdrom_phase_delays(c.first_phase_delay_ms, c.next_phase_delay_ms);
        pc_host::set_ide_faults(only(&pc_host::ide_faults::busy_keeps_bits));
        const std::vector<uint8_t> got = read_three_sectors(&result);
        EXPECT_EQ(result, atapi::RESULT_OK);
        EXPECT_EQ(record().bytes_in, SECTORS * SECTOR_BYTES);
        EXPECT_TRUE(got == expected) << "the sectors' bytes";
        pc_host::set_ide_faults({});
        pc_host::set_cdrom_phase_delays(0, 0);
    }
}

}  // namespace
}  // namespace atapi_test
