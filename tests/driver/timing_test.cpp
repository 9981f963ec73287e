// The driver against a drive that takes its time: reads at midnight with
// seek and block times, a wait across midnight that keeps to the driver's
// limit, and the first read after a change of disc while the disc spins up.
#include "driver_fixture.h"

namespace driver_test {
namespace {

class TimingTest : public driver_test {
  protected:
    static void set_time(uint8_t hour, uint8_t minute, uint8_t second) {
        pc_host::set_clock({1996, 3, 5}, {hour, minute, second, 0});
    }
    template <typename F>
    static uint32_t ms_of(F run) {
        const uint32_t before = pc::monotonic_ms();
        run();
        return pc::monotonic_ms() - before;
    }
};

constexpr pc::far_address TO = pc::make_far_address(0x2000, 0);

// 32 sectors (64 KB) in blocks of 62 KB and 2 KB, each block 400 ms apart,
// and a seek across the disc: the read runs from 23:59:59 into the next day
// and brings every byte.
TEST_F(TimingTest, AReadStartedAtOneSecondToMidnightCompletesWithTheRightBytes) {
    ASSERT_EQ(init_default(), dosabi::STATUS_DONE);
    ASSERT_EQ(read(0, 1, TO), dosabi::STATUS_DONE);
    pc_host::set_cdrom_timing({900, 0, 0});
    pc_host::set_cdrom_phase_delays(0, 400);
    set_time(23, 59, 59);
    std::memset(memory(TO), SENTINEL, 32 * 2048);
    uint16_t status = 0;
    const uint32_t spent = ms_of([&] { status = read(IMAGE_SECTORS - 32, 32, TO); });
    EXPECT_EQ(status, dosabi::STATUS_DONE);
    EXPECT_TRUE(holds_sectors(TO, IMAGE_SECTORS - 32, 32));
    EXPECT_GE(spent, 1'200u) << "the seek and the blocks took their time";
    EXPECT_EQ(pc::get_date().day, 6) << "and the clock passed midnight";
}

// A drive that stops answering (it never shows a phase after the packet)
// at 23:59:50, 55 or 59 is given up after the driver's limit of 10 s, then
// reset: neither at the fold of the day nor later.
TEST_F(TimingTest, AWaitAcrossMidnightKeepsToTheDriversLimit) {
    ASSERT_EQ(init_default(), dosabi::STATUS_DONE);
    for (const uint8_t second : {uint8_t{50}, uint8_t{55}, uint8_t{59}}) {
        SCOPED_TRACE(static_cast<int>(second));
        set_time(23, 59, second);
        pc_host::ide_faults faults;
        faults.unknown_phase = true;
        pc_host::set_ide_faults(faults);
        uint16_t status = 0;
        const uint32_t spent = ms_of([&] { status = read(16, 1, TO); });
        EXPECT_EQ(status, dosabi::error_status(dosabi::ERROR_NOT_READY));
        // The read's wait, then the reset's wait of at most 1 s.
        EXPECT_GT(spent, driver::COMMAND_TIMEOUT_MS);
        EXPECT_LT(spent, driver::COMMAND_TIMEOUT_MS + 1'100);
        pc_host::set_ide_faults({});
        EXPECT_EQ(read(16, 1, TO), dosabi::STATUS_DONE);
    }
}

// A disc put in spins up for 3 s; the first read waits it out and brings the
// sector. One that spins longer than the driver's limit gives "not ready"
// once the limit has passed, and the next read after the spin-up works.
TEST_F(TimingTest, TheFirstReadAfterAChangeOfDiscWaitsWhileTheDiscSpinsUp) {
    ASSERT_EQ(init_default(), dosabi::STATUS_DONE);
    struct spin_case {
        uint32_t spin_up_ms;
        uint16_t status;
        uint32_t least_ms;
        uint32_t most_ms;
    };
    const spin_case cases[] = {
        {3'000, dosabi::STATUS_DONE, 3'000, 3'200},
        {15'000, dosabi::error_status(dosabi::ERROR_NOT_READY), driver::COMMAND_TIMEOUT_MS,
         driver::COMMAND_TIMEOUT_MS + 200},
    };
    for (const spin_case& c : cases) {
        SCOPED_TRACE(c.spin_up_ms);
        pc_host::set_cdrom_timing({0, c.spin_up_ms, 0});
        pc_host::change_cdrom_medium();
        std::memset(memory(TO), SENTINEL, 2048);
        uint16_t status = 0;
        const uint32_t spent = ms_of([&] { status = read(16, 1, TO); });
        EXPECT_EQ(status, c.status);
        EXPECT_GE(spent, c.least_ms);
        EXPECT_LT(spent, c.most_ms);
        EXPECT_EQ(media_changed(), dosabi::MEDIA_CHANGED);
        pc_host::advance_clock_ms(c.spin_up_ms);
        EXPECT_EQ(read(16, 1, TO), dosabi::STATUS_DONE);
        EXPECT_TRUE(holds_sectors(TO, 16, 1));
    }
}

// INIT on a PC with its hard disk at the primary master, nothing beside
// it, and the drive at the secondary master: the disk aborts IDENTIFY
// PACKET DEVICE and the empty slave shows Status 00, so the search passes
// both without waiting out any time limit (the shortest, the reset's, is
// 1 s), and finds the drive.
TEST_F(TimingTest, InitPassesTheDiskAndTheEmptySlaveWithoutWaitingOutALimit) {
    pc_host::set_hard_disk(true);
    for (const char* line : {"ZKCD_DRV.SYS /D:TORV_ZK0 /Q", "ZKCD_DRV.SYS /D:TORV_ZK0 /Q /I:1",
                             "ZKCD_DRV.SYS /D:TORV_ZK0 /Q /I:2"}) {
        SCOPED_TRACE(line);
        uint16_t status = 0;
        const uint32_t spent = ms_of([&] { status = init(line); });
        EXPECT_LT(spent, 1'000u);
        if (std::string(line).find("/I:") == std::string::npos) {
            EXPECT_EQ(status, dosabi::STATUS_DONE);
            EXPECT_EQ(read(16, 1, TO), dosabi::STATUS_DONE);
        } else {
            EXPECT_NE(status, dosabi::STATUS_DONE) << "no drive there";
        }
    }
}

}  // namespace
}  // namespace driver_test
