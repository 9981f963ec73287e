// The DOS clock of the bare test kernel. As on a PC under DOS, the time of
// day is the start time plus the count of 18.2 Hz timer ticks, so it moves
// in steps of about 55 ms while being counted in hundredths. The start date
// and time come from the CMOS real-time clock.
#include <cstdint>

#include "pc/bare/hardware.h"
#include "pc/bare/internal.h"
#include "pc/bare/kernel.h"
#include "pc/pc.h"

namespace pc_bare::detail {
// Declared with C linkage: the timer stub counts it by name.
volatile uint32_t bare_timer_ticks = 0;
}  // namespace pc_bare::detail

namespace {

using pc_bare::detail::bare_timer_ticks;

constexpr uint32_t HUNDREDTHS_PER_SECOND = 100;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr uint32_t MINUTES_PER_HOUR = 60;
constexpr uint32_t HOURS_PER_DAY = 24;
constexpr uint32_t HUNDREDTHS_PER_DAY =
    HOURS_PER_DAY * MINUTES_PER_HOUR * SECONDS_PER_MINUTE * HUNDREDTHS_PER_SECOND;
constexpr uint16_t FIRST_DOS_YEAR = 1980;
constexpr uint16_t LAST_DOS_YEAR = 2099;
constexpr uint16_t YEARS_PER_CENTURY = 100;
constexpr uint8_t HOURS_PER_HALF_DAY = 12;
constexpr uint8_t MONTHS_PER_YEAR = 12;
constexpr uint8_t YEAR_OF_CENTURY_PIVOT = 80;

struct clock_reading {
    uint8_t second, minute, hour, day, month, year, century;
};

constexpr pc::dos_date DOS_FIRST_DATE = {FIRST_DOS_YEAR, 1, 1};
constexpr pc::dos_time MIDNIGHT = {0, 0, 0, 0};

// The date and time read at start-up.
pc::dos_date start_date = DOS_FIRST_DATE;
uint32_t start_hundredths = 0;  // since midnight

uint8_t read_cmos(uint8_t index) {
    pc::port_out8(pc_bare::CMOS_INDEX, pc_bare::CMOS_NMI_DISABLE | index);
    return pc::port_in8(pc_bare::CMOS_DATA);
}

clock_reading read_cmos_clock() {
    while (read_cmos(pc_bare::CMOS_STATUS_A) & pc_bare::CMOS_A_UPDATE_IN_PROGRESS) {
    }
    return {read_cmos(pc_bare::CMOS_SECOND), read_cmos(pc_bare::CMOS_MINUTE),
            read_cmos(pc_bare::CMOS_HOUR),   read_cmos(pc_bare::CMOS_DAY),
            read_cmos(pc_bare::CMOS_MONTH),  read_cmos(pc_bare::CMOS_YEAR),
            read_cmos(pc_bare::CMOS_CENTURY)};
}

bool same_reading(const clock_reading& a, const clock_reading& b) {
    return a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day &&
           a.month == b.month && a.year == b.year && a.century == b.century;
}

uint8_t from_bcd(uint8_t value) {
    return static_cast<uint8_t>((value >> 4) * 10 + (value & 0xF));
}

// An update can fall between two register reads: read until two agree.
clock_reading read_stable_cmos_clock() {
    clock_reading last = read_cmos_clock();
    for (;;) {
        const clock_reading next = read_cmos_clock();
        if (same_reading(last, next)) {
            return next;
        }
        last = next;
    }
}

void decode(clock_reading& r, uint8_t status_b) {
    const bool pm = (r.hour & pc_bare::CMOS_HOUR_PM) != 0;
    r.hour = static_cast<uint8_t>(r.hour & ~pc_bare::CMOS_HOUR_PM);
    if ((status_b & pc_bare::CMOS_B_BINARY) == 0) {
        uint8_t* const fields[] = {&r.second, &r.minute, &r.hour,   &r.day,
                                   &r.month,  &r.year,   &r.century};
        for (uint8_t* field : fields) {
            *field = from_bcd(*field);
        }
    }
    if ((status_b & pc_bare::CMOS_B_24_HOUR) == 0) {
        r.hour = static_cast<uint8_t>(r.hour % HOURS_PER_HALF_DAY + (pm ? HOURS_PER_HALF_DAY : 0));
    }
}

// The four-digit year; a clock without a century byte counts 80-99 as
// 1980-1999 and 00-79 as 2000-2079.
uint16_t full_year(const clock_reading& r) {
    if (r.century == 0) {
        return static_cast<uint16_t>(r.year + (r.year < YEAR_OF_CENTURY_PIVOT ? 2000 : 1900));
    }
    return static_cast<uint16_t>(r.century * YEARS_PER_CENTURY + r.year);
}

bool is_leap_year(uint16_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

uint8_t days_in_month(uint16_t year, uint8_t month) {
    constexpr uint8_t DAYS[MONTHS_PER_YEAR] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    constexpr uint8_t FEBRUARY = 2;
    constexpr uint8_t LEAP_DAY = 29;
    if (month == FEBRUARY && is_leap_year(year)) {
        return LEAP_DAY;
    }
    return DAYS[month - 1];
}

pc::dos_date next_day(pc::dos_date date) {
    if (date.day < days_in_month(date.year, date.month)) {
        ++date.day;
    } else if (date.month < MONTHS_PER_YEAR) {
        ++date.month;
        date.day = 1;
    } else {
        date = {static_cast<uint16_t>(date.year + 1), 1, 1};
    }
    return date;
}

// DOS takes from the real-time clock only a date it can keep (1980 to 2099)
// and a valid time of day; else it starts at midnight of 1 January 1980, as
// it does on a PC without a clock.
bool is_dos_date(const pc::dos_date& date) {
    return date.year >= FIRST_DOS_YEAR && date.year <= LAST_DOS_YEAR && date.month >= 1 &&
           date.month <= MONTHS_PER_YEAR && date.day >= 1 &&
           date.day <= days_in_month(date.year, date.month);
}

bool is_time_of_day(const pc::dos_time& time) {
    return time.hour < HOURS_PER_DAY && time.minute < MINUTES_PER_HOUR &&
           time.second < SECONDS_PER_MINUTE;
}

// Hundredths since start-up midnight: the start time plus the ticks, each
// 65536 / 1193182 s long.
uint64_t hundredths_since_start_midnight() {
    const uint64_t ticks = bare_timer_ticks;
    return start_hundredths +
           ticks * pc_bare::PIT_TICK_DIVISOR * HUNDREDTHS_PER_SECOND / pc_bare::PIT_INPUT_HZ;
}

void start_timer() {
    pc::port_out8(pc_bare::PIT_MODE, pc_bare::PIT_CHANNEL0_SQUARE_WAVE);
    pc::port_out8(pc_bare::PIT_CHANNEL0, pc_bare::PIT_DIVISOR_65536);
    pc::port_out8(pc_bare::PIT_CHANNEL0, pc_bare::PIT_DIVISOR_65536);
}

}  // namespace

namespace pc_bare {

uint32_t timer_ticks() {
    return bare_timer_ticks;
}

uint32_t uptime_ms() {
    constexpr uint64_t MS_PER_SECOND = 1000;
    const uint64_t ticks = bare_timer_ticks;
    return static_cast<uint32_t>(ticks * PIT_TICK_DIVISOR * MS_PER_SECOND / PIT_INPUT_HZ);
}

void read_real_time_clock(pc::dos_date* date, pc::dos_time* time) {
    clock_reading r = read_stable_cmos_clock();
    decode(r, read_cmos(CMOS_STATUS_B));
    *date = {full_year(r), r.month, r.day};
    *time = {r.hour, r.minute, r.second, 0};
}

namespace detail {

void setup_clock() {
    pc::dos_time time;
    read_real_time_clock(&start_date, &time);
    // A clock that shows a date or a time that cannot be is not believed
    // in either.
    if (!is_dos_date(start_date) || !is_time_of_day(time)) {
        start_date = DOS_FIRST_DATE;
        time = MIDNIGHT;
    }
    start_hundredths =
        ((time.hour * MINUTES_PER_HOUR + time.minute) * SECONDS_PER_MINUTE + time.second) *
        HUNDREDTHS_PER_SECOND;
    bare_timer_ticks = 0;
    start_timer();
}

}  // namespace detail
}  // namespace pc_bare

namespace pc {

dos_time get_time() {
    uint32_t of_day = static_cast<uint32_t>(hundredths_since_start_midnight() % HUNDREDTHS_PER_DAY);
    dos_time time;
    time.hundredth = static_cast<uint8_t>(of_day % HUNDREDTHS_PER_SECOND);
    of_day /= HUNDREDTHS_PER_SECOND;
    time.second = static_cast<uint8_t>(of_day % SECONDS_PER_MINUTE);
    of_day /= SECONDS_PER_MINUTE;
    time.minute = static_cast<uint8_t>(of_day % MINUTES_PER_HOUR);
    time.hour = static_cast<uint8_t>(of_day / MINUTES_PER_HOUR);
    return time;
}

dos_date get_date() {
    uint64_t days = hundredths_since_start_midnight() / HUNDREDTHS_PER_DAY;
    dos_date date = start_date;
    for (; days > 0; --days) {
        date = next_day(date);
    }
    return date;
}

// The timer ticks since start-up: a dword the timer interrupt counts, read
// whole by one instruction.
uint32_t monotonic_ms() {
    return pc_bare::uptime_ms();
}

}  // namespace pc
