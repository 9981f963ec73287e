// The DOS clock of the virtual PC: host time, a set start, virtual time.
#include <gtest/gtest.h>

#include <ctime>

#include "pc/host/machine.h"
#include "pc/pc.h"

namespace {

class ClockTest : public ::testing::Test {
  protected:
    void SetUp() override { pc_host::reset_machine(); }
};

bool same_date(const pc::dos_date& a, const pc::dos_date& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

long ms_of(const pc::dos_time& t) {
    return ((t.hour * 60L + t.minute) * 60L + t.second) * 1000L + t.hundredth * 10L;
}

TEST_F(ClockTest, FreshMachineRunsOnTheHostsLocalTime) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const pc::dos_time time = pc::get_time();
    const pc::dos_date date = pc::get_date();
    const long host_ms = ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 1000L;
    // Within two seconds, unless midnight passed in between.
    if (date.day == local.tm_mday) {
        EXPECT_NEAR(ms_of(time), host_ms, 2000);
        EXPECT_EQ(date.year, local.tm_year + 1900);
        EXPECT_EQ(date.month, local.tm_mon + 1);
    }
}

TEST_F(ClockTest, SetClockStartsThereAndRunsOnInRealTime) {
    pc_host::set_clock({1996, 3, 5}, {9, 5, 7, 0});
    const pc::dos_time time = pc::get_time();
    EXPECT_TRUE(same_date(pc::get_date(), {1996, 3, 5}));
    EXPECT_GE(ms_of(time), ms_of({9, 5, 7, 0}));
    EXPECT_LT(ms_of(time), ms_of({9, 5, 9, 0}));
}

TEST_F(ClockTest, VirtualClockStandsStillWithoutAStep) {
    pc_host::set_virtual_clock(0);
    pc_host::set_clock({1995, 10, 9}, {12, 0, 0, 0});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ms_of(pc::get_time()), ms_of({12, 0, 0, 0}));
    }
    pc_host::advance_clock_ms(1234);
    const pc::dos_time later = pc::get_time();
    EXPECT_EQ(later.second, 1);
    EXPECT_EQ(later.hundredth, 23);  // hundredths, the millisecond rest dropped
}

TEST_F(ClockTest, VirtualStepMovesEveryTimeReadButNotDateReads) {
    pc_host::set_virtual_clock(55);
    pc_host::set_clock({2000, 1, 1}, {0, 0, 0, 0});
    EXPECT_EQ(ms_of(pc::get_time()), 0);
    EXPECT_EQ(ms_of(pc::get_time()), 50);  // 55 ms shows as 5 hundredths
    pc::get_date();
    pc::get_date();
    EXPECT_EQ(ms_of(pc::get_time()), 110);
}

TEST_F(ClockTest, SwitchingToVirtualTimeFreezesTheCurrentTime) {
    pc_host::set_clock({1999, 6, 30}, {8, 30, 0, 0});
    pc_host::set_virtual_clock(0);
    const pc::dos_time frozen = pc::get_time();
    EXPECT_EQ(frozen.hour, 8);
    EXPECT_EQ(frozen.minute, 30);
    EXPECT_EQ(ms_of(pc::get_time()), ms_of(frozen));
}

TEST_F(ClockTest, HundredthsStayBelowOneHundredOverAFullSecond) {
    pc_host::set_virtual_clock(10);
    pc_host::set_clock({1996, 3, 5}, {10, 0, 0, 0});
    for (int i = 0; i < 100; ++i) {
        const pc::dos_time time = pc::get_time();
        ASSERT_EQ(time.hundredth, i);
        ASSERT_EQ(time.second, 0);
    }
    const pc::dos_time next = pc::get_time();
    EXPECT_EQ(next.second, 1);
    EXPECT_EQ(next.hundredth, 0);
}

struct rollover_case {
    const char* name;
    pc::dos_date date;
    pc::dos_time time;
    uint32_t advance_ms;
    pc::dos_date expected_date;
    pc::dos_time expected_time;
};

class Rollover : public ClockTest, public ::testing::WithParamInterface<rollover_case> {};

TEST_P(Rollover, DateFollowsTheTimeOverMidnight) {
    const rollover_case& given = GetParam();
    pc_host::set_virtual_clock(0);
    pc_host::set_clock(given.date, given.time);
    pc_host::advance_clock_ms(given.advance_ms);
    const pc::dos_date date = pc::get_date();
    const pc::dos_time time = pc::get_time();
    EXPECT_EQ(date.year, given.expected_date.year);
    EXPECT_EQ(date.month, given.expected_date.month);
    EXPECT_EQ(date.day, given.expected_date.day);
    EXPECT_EQ(ms_of(time), ms_of(given.expected_time));
}

INSTANTIATE_TEST_SUITE_P(
    Dates, Rollover,
    ::testing::Values(
        rollover_case{"next_day", {1996, 3, 5}, {23, 59, 59, 99}, 10, {1996, 3, 6}, {0, 0, 0, 0}},
        rollover_case{
            "not_yet", {1996, 3, 5}, {23, 59, 59, 98}, 10, {1996, 3, 5}, {23, 59, 59, 99}},
        rollover_case{
            "new_year", {1999, 12, 31}, {23, 59, 0, 0}, 90000, {2000, 1, 1}, {0, 0, 30, 0}},
        rollover_case{
            "leap_day", {1996, 2, 28}, {23, 0, 0, 0}, 3600000, {1996, 2, 29}, {0, 0, 0, 0}},
        rollover_case{
            "no_leap_day", {1997, 2, 28}, {23, 0, 0, 0}, 3600000, {1997, 3, 1}, {0, 0, 0, 0}},
        rollover_case{
            "century_leap", {2000, 2, 28}, {12, 0, 0, 0}, 86400000, {2000, 2, 29}, {12, 0, 0, 0}},
        rollover_case{
            "end_of_april", {1996, 4, 30}, {22, 0, 0, 0}, 7200000, {1996, 5, 1}, {0, 0, 0, 0}},
        rollover_case{"several_days",
                      {1996, 12, 25},
                      {6, 0, 0, 0},
                      4u * 86400000u,
                      {1996, 12, 29},
                      {6, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<rollover_case>& test) {
        return std::string(test.param.name);
    });

TEST_F(ClockTest, AdvanceMovesARealClockToo) {
    pc_host::set_clock({1996, 3, 5}, {23, 59, 0, 0});
    pc_host::advance_clock_ms(120000);
    EXPECT_TRUE(same_date(pc::get_date(), {1996, 3, 6}));
    EXPECT_EQ(pc::get_time().minute, 1);
}

TEST_F(ClockTest, ResetMachineReturnsToHostTime) {
    pc_host::set_virtual_clock(0);
    pc_host::set_clock({1980, 1, 1}, {0, 0, 0, 0});
    pc_host::reset_machine();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(pc::get_date().year, local.tm_year + 1900);
}

}  // namespace
