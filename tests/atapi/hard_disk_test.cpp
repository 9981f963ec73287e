// The library and zkprobe on a PC with its hard disk at the primary master,
// nothing beside it, and the drive at the secondary master: the disk's
// abort and the empty slave end every wait at once, so no time limit is
// waited out anywhere.
#include <gtest/gtest.h>

#include "drive_fixture.h"
#include "zkprobe/report.h"

namespace atapi_test {
namespace {

constexpr uint8_t DISK_SELECTOR = 0;
constexpr uint8_t EMPTY_SLAVE_SELECTOR = 1;
constexpr uint16_t DISK_ABORTED = 0x0451;  // Error ABRT, Status DRDY DSC ERR
// The shortest limit of the probe (the reset's): any wait waited out
// would take at least this long.
constexpr uint32_t NO_LIMIT_WAITED_MS = atapi::RESET_TIMEOUT_MS;

class HardDiskTest : public drive_test {
  protected:
    void SetUp() override {
        drive_test::SetUp();
        pc_host::set_hard_disk(true);
    }
};

TEST_F(HardDiskTest, TheDisksAbortEndsEachCommandAtOnceWithItsAnswer) {
    struct disk_case {
        const char* what;
        uint8_t command;
        uint16_t result;
    };
    const disk_case cases[] = {
        // The packet's DRQ never comes: ERR ends the wait (it took the
        // whole limit while the wait looked at DRQ alone).
        {"PACKET", atapi::ATA_PACKET, DISK_ABORTED},
        {"IDENTIFY PACKET DEVICE", atapi::ATA_IDENTIFY_PACKET_DEVICE, DISK_ABORTED},
        // A reset ends when BSY clears; the disk's abort means nothing there.
        {"DEVICE RESET", atapi::ATA_DEVICE_RESET, atapi::RESULT_OK},
    };
    atapi::open_channel(DISK_SELECTOR);
    for (const disk_case& c : cases) {
        SCOPED_TRACE(c.what);
        record().command = c.command;
        set_packet({0x12, 0, 0, 0, 36});
        record().timeout = 2 * TIMEOUT_MS;
        uint16_t result = 0;
        const uint32_t spent = virtual_ms_of([&] { result = atapi::issue_command(record()); });
        EXPECT_EQ(result, c.result);
        EXPECT_LT(spent, NO_LIMIT_WAITED_MS);
    }
    record().command = atapi::ATA_PACKET;
}

TEST_F(HardDiskTest, ZkprobeLooksAtAllSixPositionsWithoutWaitingOutALimit) {
    int exit_code = -1;
    const uint32_t spent = virtual_ms_of([&] { exit_code = zkprobe::main(0, nullptr); });
    EXPECT_EQ(exit_code, zkprobe::EXIT_FOUND);
    EXPECT_LT(spent, NO_LIMIT_WAITED_MS);
    const std::string output = pc_host::redirected_output();
    EXPECT_NE(output.find("0 /I:1 primary master 1F0-1F7/3F6: no ATAPI device (INQUIRY 0451)"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("1 /I:2 primary slave 1F0-1F7/3F6: no ATAPI device (INQUIRY FF01)"),
              std::string::npos)
        << output;
}

TEST_F(HardDiskTest, TheEmptySlaveBesideTheDiskIsPassedAtOnce) {
    atapi::position_probe report{};
    const uint32_t spent = virtual_ms_of([&] {
        report = atapi::probe_position(EMPTY_SLAVE_SELECTOR, atapi::probe_start::signature);
    });
    EXPECT_FALSE(atapi::device_answers(report));
    EXPECT_EQ(report.inquiry_result, atapi::ERR_NOT_READY);
    EXPECT_LT(spent, NO_LIMIT_WAITED_MS) << "the reset's DRDY wait on Status 00";
}

}  // namespace
}  // namespace atapi_test
