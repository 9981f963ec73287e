// Clock marks, the key-or-time pause and the date and time stamps, on a
// virtual clock that moves only when the test moves it.
#include "console/clock.h"

#include <string>

#include "console/keyboard.h"
#include "machine_fixture.h"

namespace console_test {
namespace {

constexpr pc::dos_date SOME_DAY{1996, 3, 5};

class ClockTest : public machine_test {
  protected:
    void SetUp() override {
        machine_test::SetUp();
        pc_host::set_virtual_clock(0);
    }

    void set_time(uint8_t hour, uint8_t minute, uint8_t second, uint8_t hundredth) {
        pc_host::set_clock(SOME_DAY, pc::dos_time{hour, minute, second, hundredth});
    }
};

struct elapsed_case {
    const char* name;
    uint8_t mark_second;
    uint8_t mark_hundredth;
    uint32_t later_ms;
    uint32_t expected_ms;
};

// The time since the mark, whole: across a minute, an hour and midnight,
// and past the minute that the DOS time's seconds could hold.
const elapsed_case elapsed_cases[] = {
    {"within the minute", 10, 50, 700, 700},
    {"across the minute", 59, 90, 200, 200},
    {"just short of a minute", 10, 50, 59'700, 59'700},
    {"a whole minute", 20, 20, 60'000, 60'000},
    {"61 seconds", 10, 50, 61'000, 61'000},
    {"same hundredth", 30, 0, 0, 0},
    {"three hours", 0, 0, 3 * 3'600'000, 3 * 3'600'000},
};

TEST_F(ClockTest, ElapsedMsIsTheWholeTimeSinceTheMark) {
    for (const elapsed_case& c : elapsed_cases) {
        SCOPED_TRACE(c.name);
        set_time(12, 34, c.mark_second, c.mark_hundredth);
        console::mark_clock();
        pc_host::advance_clock_ms(c.later_ms);
        EXPECT_EQ(console::elapsed_ms(), c.expected_ms);
    }
}

TEST_F(ClockTest, StatusElapsedMsIsTheWholeTimeSinceTheMark) {
    for (const elapsed_case& c : elapsed_cases) {
        SCOPED_TRACE(c.name);
        set_time(12, 34, c.mark_second, c.mark_hundredth);
        console::mark_status_clock();
        pc_host::advance_clock_ms(c.later_ms);
        EXPECT_EQ(console::status_elapsed_ms(), c.expected_ms);
    }
}

// The time of day goes back to 0 at midnight and wherever it is set; the
// measure does not follow it.
TEST_F(ClockTest, ElapsedMsRunsOnThroughMidnightAndASetTime) {
    set_time(23, 59, 59, 95);
    console::mark_clock();
    pc_host::advance_clock_ms(100);
    EXPECT_EQ(pc::get_time().hour, 0);
    EXPECT_EQ(console::elapsed_ms(), 100u);
    set_time(8, 0, 0, 0);  // an hour set back, as TIME does
    EXPECT_EQ(console::elapsed_ms(), 100u);
    set_time(23, 0, 0, 0);  // and forward
    pc_host::advance_clock_ms(50);
    EXPECT_EQ(console::elapsed_ms(), 150u);
}

TEST_F(ClockTest, AStatusWaitLeavesTheCommandTimingAlone) {
    set_time(8, 0, 5, 0);
    console::mark_clock();
    pc_host::advance_clock_ms(1'000);
    console::mark_status_clock();
    pc_host::advance_clock_ms(300);
    EXPECT_EQ(console::status_elapsed_ms(), 300u);
    EXPECT_EQ(console::elapsed_ms(), 1'300u);
    // Marking the status clock again still leaves the general mark.
    console::mark_status_clock();
    EXPECT_EQ(console::status_elapsed_ms(), 0u);
    EXPECT_EQ(console::elapsed_ms(), 1'300u);
}

TEST_F(ClockTest, WaitOfZeroReturnsAtOnceAndLeavesTheKey) {
    pc_host::queue_keys("k");
    console::wait_ms_or_key(0);
    EXPECT_EQ(pc_host::keys_left(), 1u);
    EXPECT_EQ(console::read_key(), 'k');
}

TEST_F(ClockTest, AWaitingKeyCutsTheWaitShortAndStays) {
    pc_host::queue_keys("y");
    set_time(10, 0, 0, 0);
    // The clock stands still, so only the key can end this wait.
    console::wait_ms_or_key(500);
    EXPECT_EQ(pc_host::keys_left(), 1u);
    EXPECT_EQ(console::read_key(), 'y');
}

TEST_F(ClockTest, AWaitTestsTheTimeBeforeTheKeyboard) {
    // Every read of the time moves the virtual clock on by one step, so the
    // clock afterwards tells how often the wait read it: the mark and one
    // time test before the waiting key ends it, for a wait of 0 as for 500.
    constexpr uint32_t STEP_MS = 100;
    for (uint16_t ms : {uint16_t{0}, uint16_t{500}}) {
        SCOPED_TRACE("wait of " + std::to_string(ms) + " ms");
        pc_host::queue_keys("k");
        set_time(10, 0, 0, 0);
        pc_host::set_virtual_clock(STEP_MS);
        console::wait_ms_or_key(ms);
        pc_host::set_virtual_clock(0);
        const pc::dos_time now = pc::get_time();
        EXPECT_EQ(now.second * 1000 + now.hundredth * 10, 2 * STEP_MS);
        EXPECT_EQ(console::read_key(), 'k');
    }
}

struct date_case {
    pc::dos_date date;
    const char* stamp;
};

TEST_F(ClockTest, DateStampIsMonthTwoDigitDayAndYear) {
    const date_case cases[] = {
        {{1996, 3, 5}, "3-05-1996"}, {{1995, 10, 9}, "10-09-1995"}, {{1996, 12, 25}, "12-25-1996"},
        {{2000, 1, 1}, "1-01-2000"}, {{1980, 1, 31}, "1-31-1980"},  {{2099, 12, 31}, "12-31-2099"},
    };
    for (const date_case& c : cases) {
        pc_host::set_clock(c.date, pc::dos_time{12, 0, 0, 0});
        char stamp[console::DATE_STAMP_SIZE];
        console::make_date_stamp(stamp);
        EXPECT_STREQ(stamp, c.stamp);
    }
}

struct time_case {
    pc::dos_time time;
    const char* stamp;
};

TEST_F(ClockTest, TimeStampHasTwoDigitsInEveryField) {
    const time_case cases[] = {
        {{9, 5, 7, 0}, "09:05:07"},
        {{0, 0, 0, 0}, "00:00:00"},
        {{23, 59, 59, 99}, "23:59:59"},
        {{12, 30, 0, 50}, "12:30:00"},
    };
    for (const time_case& c : cases) {
        pc_host::set_clock(SOME_DAY, c.time);
        char stamp[console::TIME_STAMP_SIZE];
        console::make_time_stamp(stamp);
        EXPECT_STREQ(stamp, c.stamp);
    }
}

}  // namespace
}  // namespace console_test
