// The bare side of the driver's read benchmark: the same sectors the driver
// reads in FreeDOS, read by the atapi library alone, as fast as it goes.
#include "atapi/atapi.h"
#include "console/output.h"
#include "pc/pc.h"
#include "tests/bare/checks.h"
#include "tests/bare/library_setup.h"

namespace bare_tests {

namespace {

constexpr uint16_t SECTORS_PER_COMMAND = 32;
constexpr uint32_t SECTOR_BYTES = 2048;
constexpr pc::far_address DESTINATION = pc::make_far_address(0x4000, 0x0000);
constexpr uint8_t READ_10 = 0x28;
constexpr uint16_t BYTE_COUNT_LIMIT = 0xF800;
constexpr uint32_t READ_TIMEOUT_MS = 10000;

constexpr int READ_DONE = 0;
constexpr int READ_FAILED = 1;

uint16_t read_sectors(uint32_t lba, uint16_t count) {
    atapi::ata_command& record = atapi::command_record();
    const uint8_t packet[atapi::PACKET_SIZE] = {READ_10,
                                                0,
                                                static_cast<uint8_t>(lba >> 24),
                                                static_cast<uint8_t>(lba >> 16),
                                                static_cast<uint8_t>(lba >> 8),
                                                static_cast<uint8_t>(lba),
                                                0,
                                                static_cast<uint8_t>(count >> 8),
                                                static_cast<uint8_t>(count),
                                                0,
                                                0,
                                                0};
    for (size_t i = 0; i < atapi::PACKET_SIZE; ++i) {
        record.packet[i] = packet[i];
    }
    record.timeout = READ_TIMEOUT_MS;
    record.cylinder = BYTE_COUNT_LIMIT;
    record.flags = atapi::FAR_INPUT;
    record.data_in_far = DESTINATION;
    record.data_in_far_length = count * SECTOR_BYTES;
    return atapi::issue_command(record);
}

}  // namespace

int read_for_benchmark(const machine_setup& setup) {
    if (!open_drive(setup)) {
        console::print("FAIL the read benchmark needs a drive\n");
        return READ_FAILED;
    }
    uint32_t lba = setup.benchmark_lba;
    uint32_t left = setup.benchmark_sectors;
    while (left > 0) {
        const uint16_t count =
            static_cast<uint16_t>(left < SECTORS_PER_COMMAND ? left : SECTORS_PER_COMMAND);
        const uint16_t result = read_sectors(lba, count);
        if (result != atapi::RESULT_OK) {
            console::print_format("FAIL READ (10) of sector %u: result %X\n", lba, result);
            return READ_FAILED;
        }
        lba += count;
        left -= count;
    }
    console::print_format("read %u sectors from sector %u\n", setup.benchmark_sectors,
                          setup.benchmark_lba);
    return READ_DONE;
}

}  // namespace bare_tests
