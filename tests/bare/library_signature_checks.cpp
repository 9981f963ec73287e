// open_channel on every selector, the ATAPI signature after a software
// reset done by the test, and the Drive Address register.
#include "atapi/atapi.h"
#include "console/output.h"
#include "tests/bare/checks.h"
#include "tests/bare/raw_ide.h"
#include "tests/bare/report.h"

namespace bare_tests {

namespace {

struct expected_register {
    const char* name;
    uint8_t atapi::task_file_snapshot::*field;
    uint8_t value;
};

// The signature registers, Drive/Head aside (QEMU departs there).
constexpr expected_register SIGNATURE[] = {
    {"Status", &atapi::task_file_snapshot::status, 0x00},
    {"Alternate Status", &atapi::task_file_snapshot::alternate_status, 0x00},
    {"Cylinder High", &atapi::task_file_snapshot::cylinder_high, atapi::SIGNATURE_CYLINDER_HIGH},
    {"Cylinder Low", &atapi::task_file_snapshot::cylinder_low, atapi::SIGNATURE_CYLINDER_LOW},
    {"Sector Number", &atapi::task_file_snapshot::sector_number, atapi::SIGNATURE_SECTOR_NUMBER},
    {"Sector Count", &atapi::task_file_snapshot::sector_count, atapi::SIGNATURE_SECTOR_COUNT},
    {"Error", &atapi::task_file_snapshot::error, atapi::SIGNATURE_ERROR},
};

void print_snapshot(const atapi::task_file_snapshot& s) {
    console::print_format(
        "     Status %2.2X Drive/Head %2.2X Cylinder %2.2X%2.2X Sector %2.2X/%2.2X Error %2.2X "
        "Drive Address %2.2X Alternate %2.2X\n",
        s.status, s.drive_head, s.cylinder_high, s.cylinder_low, s.sector_number, s.sector_count,
        s.error, s.drive_address, s.alternate_status);
}

void check_drive_position(const atapi::task_file_snapshot& snapshot, uint8_t device) {
    for (const expected_register& each : SIGNATURE) {
        expect_equal(snapshot.*each.field, each.value, each.name);
    }
    const uint8_t device_bit = device != 0 ? atapi::DRIVE_HEAD_DEVICE_BIT : 0;
    departure(
        "Drive/Head reads with bits 7 and 5 set (A0h master, B0h slave) whatever is written; "
        "the reset signature has 00h or 10h there, so the library's signature check answers -1 "
        "at the drive's position too");
    expect_equal(snapshot.drive_head, DRIVE_HEAD_OBSOLETE_BITS | device_bit,
                 "Drive/Head, as QEMU gives it");
    expect_equal(static_cast<uint16_t>(atapi::check_atapi_signature()),
                 static_cast<uint16_t>(atapi::SIGNATURE_ABSENT),
                 "check_atapi_signature with that Drive/Head");
}

}  // namespace

void check_signatures(const machine_setup& setup) {
    section("open_channel 0-5, software reset, ATAPI signature");
    departure(
        "a software reset ends some time after SRST is released, and the device selected "
        "before it keeps answering, not device 0; the test waits and selects the position "
        "itself");
    for (unsigned selector = 0; selector < POSITION_COUNT; ++selector) {
        const raw_channel& channel = channel_of(selector);
        const bool drive_here = static_cast<int>(selector) == setup.drive_selector;
        console::print_format("selector %u (%s):\n", selector,
                              drive_here ? "the drive" : "nothing attached");
        atapi::open_channel(static_cast<uint8_t>(selector));
        const bool settled = software_reset(channel, device_of(selector));
        atapi::task_file_snapshot snapshot;
        atapi::read_task_file(snapshot);
        print_snapshot(snapshot);
        if (drive_here) {
            expect(settled, "BSY clears after the software reset");
            check_drive_position(snapshot, device_of(selector));
        } else {
            expect_equal(static_cast<uint16_t>(atapi::check_atapi_signature()),
                         static_cast<uint16_t>(atapi::SIGNATURE_ABSENT),
                         "check_atapi_signature on an empty position");
        }
    }
}

// The library reads Drive Address at control base + 7 into its snapshot but
// judges nothing by it; on QEMU those ports belong to other devices.
void check_drive_address() {
    section("Drive Address register");
    departure(
        "no Drive Address register: 3F7h reads the floppy controller's 80h, 377h floats "
        "at FFh");
    constexpr uint8_t FLOPPY_DIGITAL_INPUT = 0x80;
    constexpr uint8_t EXPECTED[] = {FLOPPY_DIGITAL_INPUT, FLOATING_BUS};
    for (unsigned index = 0; index < 2; ++index) {
        atapi::open_channel(static_cast<uint8_t>(2 * index));
        atapi::task_file_snapshot snapshot;
        atapi::read_task_file(snapshot);
        console::print_format("channel %u, port %X:\n", index,
                              atapi::channel_registers().drive_address);
        expect_equal(snapshot.drive_address, EXPECTED[index], "Drive Address in the snapshot");
    }
}

}  // namespace bare_tests
