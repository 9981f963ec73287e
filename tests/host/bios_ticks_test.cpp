// The running count of a DOS PC from the BIOS tick count (pc/bios_ticks),
// against the virtual PC's BIOS data area: a tick between the bytes of a
// read, midnight, a wait across it, and the time of day of a count.
#include "pc/bios_ticks.h"

#include <gtest/gtest.h>

#include "pc/host/machine.h"

namespace {

constexpr uint32_t LAST_TICK_OF_DAY = pc_ticks::TICKS_PER_DAY - 1;

class BiosTicksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc_host::reset_machine();
        pc_ticks::reset_running_count();
    }

    // The running count after the BIOS count has become `ticks`.
    static uint32_t ms_at(uint32_t ticks) {
        pc_host::set_bios_tick_count(ticks);
        return pc_ticks::running_ms();
    }
};

// The exact length of `ticks` ticks, a day being 1,573,040 of them.
uint32_t exact_ms(uint32_t ticks) {
    return static_cast<uint32_t>(static_cast<uint64_t>(ticks) * 86'400'000 /
                                 pc_ticks::TICKS_PER_DAY);
}

TEST_F(BiosTicksTest, ATickBetweenTheBytesOfAReadIsNoJump) {
    // 0000FFFFh becomes 00010000h after the two low bytes are read: a single
    // copy of the four bytes shows 0001FFFFh, an hour ahead.
    pc_host::set_bios_tick_count(0x0000FFFF);
    pc_host::tick_during_next_tick_count_read(0x00010000, 2);
    uint32_t torn = 0;
    pc::far_copy_in(pc_ticks::BIOS_TICK_COUNT, &torn, sizeof torn);
    EXPECT_EQ(torn, 0x0001FFFFu) << "the fixture tears a plain copy";

    pc_host::set_bios_tick_count(0x0000FFFF);
    const uint32_t before = pc_ticks::running_ms();
    pc_host::tick_during_next_tick_count_read(0x00010000, 2);
    EXPECT_EQ(pc_ticks::read_tick_count(), 0x00010000u);
    pc_host::set_bios_tick_count(0x0000FFFF);
    pc_host::tick_during_next_tick_count_read(0x00010000, 2);
    EXPECT_NEAR(pc_ticks::running_ms() - before, exact_ms(1), 1) << "one tick, not an hour";
}

TEST_F(BiosTicksTest, TheCountRunsOnAcrossMidnight) {
    struct step_case {
        const char* what;
        uint32_t from;
        uint32_t to;
        uint32_t ticks;  // that passed
    };
    const step_case cases[] = {
        {"one tick", 100, 101, 1},
        {"a second", 100, 118, 18},
        {"the last tick of the day to midnight", LAST_TICK_OF_DAY, 0, 1},
        {"across midnight", LAST_TICK_OF_DAY - 9, 10, 20},
        {"half an hour across midnight", LAST_TICK_OF_DAY - 30'000, 2'771, 32'772},
        // A step stops at an hour, so that its fraction keeps within 32
        // bits; waits read the count far more often than that.
        {"a gap of two hours counts as one", 0, 131'080, 65'535},
    };
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.what);
        pc_ticks::reset_running_count();
        const uint32_t before = ms_at(c.from);
        const uint32_t passed = ms_at(c.to) - before;
        // The exact time within a millisecond: the fraction of one that an
        // earlier reading left is carried on.
        EXPECT_NEAR(passed, exact_ms(c.ticks), 1);
    }
}

// A wait of 10 s that starts 5 s before midnight ends once 10 s have passed
// (the 183rd tick: 182 are 9,996 ms), not at the fold of the day, and not
// later.
TEST_F(BiosTicksTest, AWaitAcrossMidnightIsBoundedByItsLimit) {
    constexpr uint32_t LIMIT_MS = 10'000;
    const uint32_t start = pc_ticks::TICKS_PER_DAY - 91;  // 23:59:55
    const uint32_t mark = ms_at(start);
    uint32_t ticks = 0;
    while (ms_at((start + ticks) % pc_ticks::TICKS_PER_DAY) - mark <= LIMIT_MS) {
        ++ticks;
        ASSERT_LT(ticks, 1000u) << "the wait never ends";
    }
    EXPECT_EQ(ticks, 183u);
}

// Many readings of one count in a row (a tight poll) add nothing, and the
// fractions of a millisecond add up over a long run of single ticks.
TEST_F(BiosTicksTest, SingleTicksAddUpToTheExactTime) {
    const uint32_t before = ms_at(0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ms_at(0), before);
    }
    for (uint32_t tick = 1; tick <= 19'663; ++tick) {
        ms_at(tick);
    }
    EXPECT_EQ(ms_at(19'663) - before, 1'080'000u - 1) << "19,663 ticks are 1,080 s";
}

TEST_F(BiosTicksTest, TimeOfDayOfACount) {
    struct time_case {
        uint32_t ticks;
        pc::dos_time time;
    };
    const time_case cases[] = {
        {0, {0, 0, 0, 0}},        {18, {0, 0, 0, 98}},
        {65'544, {1, 0, 0, 3}},  // an hour is 65,543.3 ticks
        {786'520, {12, 0, 0, 0}}, {LAST_TICK_OF_DAY, {23, 59, 59, 94}},
    };
    for (const time_case& c : cases) {
        SCOPED_TRACE(c.ticks);
        const pc::dos_time t = pc_ticks::time_of_ticks(c.ticks);
        EXPECT_EQ(t.hour, c.time.hour);
        EXPECT_EQ(t.minute, c.time.minute);
        EXPECT_EQ(t.second, c.time.second);
        EXPECT_EQ(t.hundredth, c.time.hundredth);
    }
}

}  // namespace
