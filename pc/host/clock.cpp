// The DOS clock of the virtual PC (functions 2Ah and 2Ch) and its running
// count (pc::monotonic_ms).
//
// The clock is kept as milliseconds since 1970-01-01 00:00 of the local
// calendar, so a date rolls over at midnight by plain arithmetic whichever
// way the clock runs. The running count is kept apart: setting the date or
// the time moves the clock and leaves the count alone, as setting the time
// of a PC leaves its timer running; time passing moves both.
#include "pc/host/clock.h"

#include <chrono>
#include <ctime>

#include "pc/host/ide_model.h"
#include "pc/host/machine.h"
#include "pc/host/settings.h"

namespace pc_host::detail {

namespace {

constexpr int64_t MS_PER_SECOND = 1000;
constexpr int64_t MS_PER_HUNDREDTH = 10;
constexpr int64_t MS_PER_MINUTE = 60 * MS_PER_SECOND;
constexpr int64_t MS_PER_HOUR = 60 * MS_PER_MINUTE;
constexpr int64_t MS_PER_DAY = 24 * MS_PER_HOUR;

// The civil calendar in eras of 400 years, each year counted from March.
constexpr int64_t YEARS_PER_ERA = 400;
constexpr int64_t DAYS_PER_ERA = 146097;
constexpr int64_t DAYS_FROM_ERA_START_TO_1970 = 719468;  // 0000-03-01 to 1970-01-01

enum class clock_mode {
    host,         // the host's local time, read afresh each time
    fixed_start,  // a set start that runs on in real time
    virtual_time  // stands still but for the read step and advance_clock_ms
};

struct clock_state {
    clock_mode mode = clock_mode::host;
    int64_t start_ms = 0;  // fixed_start: the clock at `anchor`
    std::chrono::steady_clock::time_point anchor;
    int64_t virtual_ms = 0;
    uint32_t step_ms = 0;
    // The running count: in virtual time a count of its own, else the
    // host's steady clock since `run_anchor` plus what advance_clock_ms added.
    int64_t virtual_run_ms = 0;
    std::chrono::steady_clock::time_point run_anchor = std::chrono::steady_clock::now();
    int64_t run_added_ms = 0;
};

clock_state the_clock;

// Days since 1970-01-01 of a date of the Gregorian calendar (the usual
// era-based count: years start in March so the leap day comes last).
int64_t days_from_date(int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - (YEARS_PER_ERA - 1)) / YEARS_PER_ERA;
    const int64_t year_of_era = year - era * YEARS_PER_ERA;
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * DAYS_PER_ERA + day_of_era - DAYS_FROM_ERA_START_TO_1970;
}

pc::dos_date date_from_days(int64_t days) {
    days += DAYS_FROM_ERA_START_TO_1970;
    const int64_t era = (days >= 0 ? days : days - (DAYS_PER_ERA - 1)) / DAYS_PER_ERA;
    const int64_t day_of_era = days - era * DAYS_PER_ERA;
    const int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t month_index = (5 * day_of_year + 2) / 153;
    const int64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
    const int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
    const int64_t year = year_of_era + era * YEARS_PER_ERA + (month <= 2 ? 1 : 0);
    return {static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day)};
}

int64_t floor_div(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return (value % divisor < 0) ? quotient - 1 : quotient;
}

int64_t clock_ms_of(const pc::dos_date& date, const pc::dos_time& time) {
    return days_from_date(date.year, date.month, date.day) * MS_PER_DAY + time.hour * MS_PER_HOUR +
           time.minute * MS_PER_MINUTE + time.second * MS_PER_SECOND +
           time.hundredth * MS_PER_HUNDREDTH;
}

pc::dos_date date_of(int64_t clock_ms) {
    return date_from_days(floor_div(clock_ms, MS_PER_DAY));
}

pc::dos_time time_of(int64_t clock_ms) {
    const int64_t in_day = clock_ms - floor_div(clock_ms, MS_PER_DAY) * MS_PER_DAY;
    return {static_cast<uint8_t>(in_day / MS_PER_HOUR),
            static_cast<uint8_t>(in_day / MS_PER_MINUTE % 60),
            static_cast<uint8_t>(in_day / MS_PER_SECOND % 60),
            static_cast<uint8_t>(in_day % MS_PER_SECOND / MS_PER_HUNDREDTH)};
}

int64_t host_local_ms() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    const pc::dos_date date{static_cast<uint16_t>(local.tm_year + 1900),
                            static_cast<uint8_t>(local.tm_mon + 1),
                            static_cast<uint8_t>(local.tm_mday)};
    // A leap second (tm_sec 60) is held at 59.
    const pc::dos_time time{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                            static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec), 0};
    return clock_ms_of(date, time) + now.tv_nsec / 1000000;
}

int64_t steady_ms_since(std::chrono::steady_clock::time_point anchor) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 anchor)
        .count();
}

int64_t run_now_ms() {
    if (the_clock.mode == clock_mode::virtual_time) {
        return the_clock.virtual_run_ms;
    }
    return steady_ms_since(the_clock.run_anchor) + the_clock.run_added_ms;
}

// Virtual time moves on: the clock and the running count alike.
void pass_virtual_ms(int64_t ms) {
    the_clock.virtual_ms += ms;
    the_clock.virtual_run_ms += ms;
}

// A read of either clock: in virtual time it moves both on by the step.
// Time has passed: a drive busy for its phase delay may be done, and its
// interrupt may come now, as it would between two reads on a PC.
void clock_read_step() {
    if (the_clock.mode == clock_mode::virtual_time) {
        pass_virtual_ms(the_clock.step_ms);
    }
    drive_catch_up();
    deliver_interrupts();
}

int64_t clock_now_ms() {
    switch (the_clock.mode) {
        case clock_mode::host:
            return host_local_ms();
        case clock_mode::fixed_start:
            return the_clock.start_ms + steady_ms_since(the_clock.anchor);
        case clock_mode::virtual_time:
            return the_clock.virtual_ms;
    }
    return 0;
}

void start_clock_at(int64_t clock_ms) {
    if (the_clock.mode == clock_mode::virtual_time) {
        the_clock.virtual_ms = clock_ms;
        return;
    }
    the_clock.mode = clock_mode::fixed_start;
    the_clock.start_ms = clock_ms;
    the_clock.anchor = std::chrono::steady_clock::now();
}

}  // namespace

void reset_clock() {
    the_clock = clock_state{};
}

int64_t current_clock_ms() {
    return clock_now_ms();
}

int64_t current_run_ms() {
    return run_now_ms();
}

bool configure_clock_from_environment(std::string* error) {
    const std::string date_text = setting_value("PC_DATE");
    const std::string time_text = setting_value("PC_TIME");
    if (date_text.empty() && time_text.empty()) {
        return true;
    }
    const int64_t host_now = host_local_ms();
    pc::dos_date date = date_of(host_now);
    pc::dos_time time = time_of(host_now);
    if (!date_text.empty() && !parse_date_setting(date_text, &date)) {
        *error = bad_setting_message("PC_DATE", date_text,
                                     "a date YYYY-MM-DD from 1980-01-01 to 2099-12-31");
        return false;
    }
    if (!time_text.empty() && !parse_time_setting(time_text, &time)) {
        *error =
            bad_setting_message("PC_TIME", time_text, "a time HH:MM:SS from 00:00:00 to 23:59:59");
        return false;
    }
    start_clock_at(clock_ms_of(date, time));
    return true;
}

}  // namespace pc_host::detail

namespace pc_host {

void set_clock(const pc::dos_date& date, const pc::dos_time& time) {
    detail::start_clock_at(detail::clock_ms_of(date, time));
}

void set_virtual_clock(uint32_t step_ms) {
    using namespace detail;
    the_clock.virtual_ms = clock_now_ms();
    the_clock.virtual_run_ms = run_now_ms();
    the_clock.step_ms = step_ms;
    the_clock.mode = clock_mode::virtual_time;
}

void advance_clock_ms(uint32_t ms) {
    using namespace detail;
    if (the_clock.mode == clock_mode::virtual_time) {
        pass_virtual_ms(ms);
        return;
    }
    the_clock.run_added_ms += ms;
    start_clock_at(clock_now_ms() + ms);
}

}  // namespace pc_host

namespace pc {

dos_date get_date() {
    return pc_host::detail::date_of(pc_host::detail::clock_now_ms());
}

dos_time get_time() {
    using namespace pc_host::detail;
    const int64_t now = clock_now_ms();
    clock_read_step();
    return time_of(now);
}

uint32_t monotonic_ms() {
    using namespace pc_host::detail;
    const int64_t now = run_now_ms();
    clock_read_step();
    return static_cast<uint32_t>(now);
}

}  // namespace pc
