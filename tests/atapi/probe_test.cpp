// The probe of one position: which commands each way of starting sends to
// a CD-ROM drive, an ATA disk and an empty position, and what it makes of
// the answers.
#include <gtest/gtest.h>

#include <vector>

#include "drive_fixture.h"

namespace atapi_test {
namespace {

constexpr uint8_t DISK_SELECTOR = 0;   // primary master, with set_hard_disk
constexpr uint8_t EMPTY_SELECTOR = 4;  // third master: nothing on that channel

struct probe_case {
    const char* what;
    uint8_t selector;
    atapi::probe_start start;
    std::vector<uint8_t> commands;  // the Command register's writes, in order
    bool floating;
    bool identify_aborted;
    bool holds_cdrom;
};

// The drive shows its signature from power-on, so the look that starts
// there needs no reset; IDENTIFY replaces the signature with its own
// register values, so the search that starts with it resets the drive.
const probe_case CASES[] = {
    {"drive, signature first",
     DRIVE_SELECTOR,
     atapi::probe_start::signature,
     {atapi::ATA_PACKET, atapi::ATA_PACKET},
     false,
     false,
     true},
    {"drive, identify first",
     DRIVE_SELECTOR,
     atapi::probe_start::identify,
     {atapi::ATA_IDENTIFY_PACKET_DEVICE, atapi::ATA_DEVICE_RESET, atapi::ATA_PACKET,
      atapi::ATA_PACKET},
     false,
     false,
     true},
    // The disk aborts IDENTIFY, and gets nothing after it.
    {"disk, identify first",
     DISK_SELECTOR,
     atapi::probe_start::identify,
     {atapi::ATA_IDENTIFY_PACKET_DEVICE},
     false,
     true,
     false},
    {"disk, signature first",
     DISK_SELECTOR,
     atapi::probe_start::signature,
     {atapi::ATA_DEVICE_RESET, atapi::ATA_PACKET},
     false,
     false,
     false},
    {"empty, identify first", EMPTY_SELECTOR, atapi::probe_start::identify, {}, true, false, false},
};

std::vector<uint8_t> command_writes(uint16_t command_port) {
    std::vector<uint8_t> commands;
    for (const pc_host::port_access& access : pc_host::recorded_port_accesses()) {
        if (access.kind == pc_host::port_access_kind::out8 && access.port == command_port) {
            commands.push_back(static_cast<uint8_t>(access.value));
        }
    }
    return commands;
}

using ProbeTest = drive_test;

TEST_F(ProbeTest, EachStartSendsItsCommandsAndJudgesTheAnswers) {
    pc_host::set_hard_disk(true);
    for (const probe_case& c : CASES) {
        SCOPED_TRACE(c.what);
        pc_host::start_port_recording();
        const atapi::position_probe probe = atapi::probe_position(c.selector, c.start);
        pc_host::stop_port_recording();
        EXPECT_EQ(command_writes(probe.ports.status), c.commands);
        EXPECT_EQ(probe.selector, c.selector);
        EXPECT_EQ(probe.floating, c.floating);
        EXPECT_EQ(probe.identify_aborted, c.identify_aborted);
        EXPECT_EQ(atapi::holds_cdrom(probe), c.holds_cdrom);
        EXPECT_EQ(atapi::device_answers(probe), c.holds_cdrom);
        EXPECT_EQ(probe.unit_tested, c.holds_cdrom);
    }
}

// The probe leaves the library bound to the position, for the caller's
// next command there.
TEST_F(ProbeTest, TheLibraryStaysBoundToThePositionProbed) {
    atapi::open_channel(0);
    const atapi::position_probe probe =
        atapi::probe_position(DRIVE_SELECTOR, atapi::probe_start::identify);
    ASSERT_TRUE(atapi::holds_cdrom(probe));
    EXPECT_EQ(atapi::channel_registers().data, probe.ports.data);
    EXPECT_EQ(atapi::test_unit_ready(TIMEOUT_MS), atapi::RESULT_OK);
}

}  // namespace
}  // namespace atapi_test
