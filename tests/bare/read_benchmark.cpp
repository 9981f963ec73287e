// The bare side of the driver's read benchmark: the same sectors read by
// the atapi library alone and through the driver core's READ LONG, the same
// sectors per command, in alternating passes timed by the time-stamp
// counter. Each pass prints its count and the Adler-32 of the bytes it
// read, so the host checks them against the image; only the reads are
// timed, the checksum is computed between them.
#include "atapi/atapi.h"
#include "console/adler32.h"
#include "console/output.h"
#include "dosabi/device_request.h"
#include "pc/pc.h"
#include "pc/x86/time_stamp.h"
#include "tests/bare/checks.h"
#include "tests/bare/driver_requests.h"
#include "tests/bare/library_setup.h"

namespace bare_tests {

namespace {

constexpr uint16_t SECTORS_PER_COMMAND = 32;
constexpr uint32_t SECTOR_BYTES = 2048;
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
    record.data_in_far = DRIVER_DATA;
    record.data_in_far_length = count * SECTOR_BYTES;
    return atapi::issue_command(record);
}

// One pass over the set-up's sectors, by the library or the driver: its
// time-stamp count and the Adler-32 of the bytes; false when a read failed.
struct pass_result {
    uint64_t count;
    uint32_t sum;
};

bool read_pass(const machine_setup& setup, bool through_driver, pass_result* result) {
    console::adler32 check;
    result->count = 0;
    uint32_t lba = setup.benchmark_lba;
    uint32_t left = setup.benchmark_sectors;
    while (left > 0) {
        const uint16_t count =
            static_cast<uint16_t>(left < SECTORS_PER_COMMAND ? left : SECTORS_PER_COMMAND);
        const uint64_t start = pc_x86::read_time_stamp();
        const uint16_t status = through_driver ? driver_read(lba, count) : read_sectors(lba, count);
        result->count += pc_x86::read_time_stamp() - start;
        const bool failed =
            through_driver ? status != dosabi::STATUS_DONE : status != atapi::RESULT_OK;
        if (failed) {
            console::print_format("FAIL %s read of sector %u: %X\n",
                                  through_driver ? "driver" : "library", lba, status);
            return false;
        }
        check.add(bytes_at(DRIVER_DATA), count * SECTOR_BYTES);
        lba += count;
        left -= count;
    }
    result->sum = check.value();
    return true;
}

void print_pass(uint16_t round, const char* who, const pass_result& pass) {
    console::print_format("round %u %s count %X%08X sum %X\n", round, who,
                          static_cast<uint32_t>(pass.count >> 32),
                          static_cast<uint32_t>(pass.count), pass.sum);
}

}  // namespace

int read_for_benchmark(const machine_setup& setup) {
    if (!open_drive(setup)) {
        console::print("FAIL the read benchmark needs a drive\n");
        return READ_FAILED;
    }
    const uint8_t position = static_cast<uint8_t>(setup.drive_selector + 1);
    if (init_driver(position) != dosabi::STATUS_DONE) {
        console::print("FAIL the driver's INIT found no drive\n");
        return READ_FAILED;
    }
    console::print_format("sectors %u from %u, %u per command\n", setup.benchmark_sectors,
                          setup.benchmark_lba, SECTORS_PER_COMMAND);
    for (uint16_t round = 1; round <= setup.benchmark_rounds; ++round) {
        // The order alternates, so neither side always comes first.
        for (int turn = 0; turn < 2; ++turn) {
            const bool through_driver = (turn == 0) == (round % 2 == 0);
            pass_result pass;
            if (!read_pass(setup, through_driver, &pass)) {
                return READ_FAILED;
            }
            print_pass(round, through_driver ? "driver" : "library", pass);
        }
    }
    return READ_DONE;
}

}  // namespace bare_tests
