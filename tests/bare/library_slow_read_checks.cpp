// Time-outs on a drive that is really busy: a medium whose every read holds
// BSY for a while (QEMU's null-co block driver with a latency). A READ (10)
// with a shorter time-out than that ends with the library's phase time-out
// while the device still shows BSY; the library's reset ends the read; with
// a longer time-out the read completes and `elapsed` shows the latency.
#include "atapi/atapi.h"
#include "console/output.h"
#include "pc/bare/hardware.h"
#include "pc/bare/kernel.h"
#include "tests/bare/checks.h"
#include "tests/bare/library_setup.h"
#include "tests/bare/raw_ide.h"
#include "tests/bare/report.h"

namespace bare_tests {

namespace {

constexpr uint8_t SCSI_READ_10 = 0x28;
constexpr size_t READ_10_LENGTH_LOW = 8;  // transfer length in blocks, low byte
constexpr uint32_t CD_BLOCK_BYTES = 2048;

// READ (10) of one block at address 0.
uint16_t read_first_block(uint32_t timeout_ms) {
    atapi::ata_command& record = atapi::command_record();
    for (uint8_t& byte : record.packet) {
        byte = 0;
    }
    record.packet[0] = SCSI_READ_10;
    record.packet[READ_10_LENGTH_LOW] = 1;
    record.timeout = timeout_ms;
    return atapi::issue_command(record);
}

}  // namespace

void check_slow_read(const machine_setup& setup) {
    if (setup.read_latency_ms == 0 || !open_drive(setup)) {
        return;
    }
    const uint32_t latency = setup.read_latency_ms;
    console::print_format("\n== a medium that holds BSY %u ms per read\n", latency);
    const raw_channel& channel = drive_channel(setup);

    const uint32_t short_timeout = latency / 3;
    console::print_format("READ (10) with a time-out of %u ms:\n", short_timeout);
    const uint32_t start = pc_bare::uptime_ms();
    expect_equal(read_first_block(short_timeout), atapi::ERR_PHASE_TIMEOUT, "result");
    const uint32_t took = pc_bare::uptime_ms() - start;
    console::print_format("     after %u ms\n", took);
    expect(took + TICK_MS >= short_timeout && took <= short_timeout + 2 * TICK_MS,
           "at the time-out");
    expect_equal(read_alternate_status(channel) & atapi::STATUS_BSY, atapi::STATUS_BSY,
                 "the device is still busy then");
    expect_equal(atapi::reset_device(), atapi::RESULT_OK, "reset_device ends the read");

    const uint32_t long_timeout = 3 * latency;
    console::print_format("READ (10) with a time-out of %u ms:\n", long_timeout);
    expect_equal(read_first_block(long_timeout), atapi::RESULT_OK, "result");
    expect_count(atapi::command_record().bytes_in, CD_BLOCK_BYTES, "bytes_in");
    const uint32_t elapsed = atapi::command_record().elapsed;
    console::print_format("     elapsed %u ms\n", elapsed);
    expect(elapsed + TICK_MS >= latency && elapsed < long_timeout,
           "elapsed: packet to the last phase, the read's latency");
}

}  // namespace bare_tests
