// The running count from the BIOS tick count, and the time of day of a count.
#include "pc/bios_ticks.h"

namespace pc_ticks {

namespace {

// A day of 1,573,040 ticks is 8,640,000 hundredths: shortened by 80,
// 108,000 hundredths in 19,663 ticks.
constexpr uint32_t TICKS_PER_GROUP = 19663;
constexpr uint32_t HUNDREDTHS_PER_GROUP = 108000;
// A day is 86,400,000 ms, so a tick is 54.9255 ms: 54 whole ones and
// 60,653 / 65,536 of one (the fraction rounded down, which makes the count
// run 5 ms a day slow), counted without a division.
constexpr uint32_t WHOLE_MS_PER_TICK = 54;
constexpr uint32_t FRACTION_PER_TICK = 60653;
constexpr unsigned FRACTION_BITS = 16;
constexpr uint32_t FRACTION_MASK = 0xFFFF;
// The most ticks one step adds, so that the fraction stays within 32 bits:
// an hour. Waits read the count all the time; only the gap between two
// requests of a driver left idle that long is longer, and no wait spans
// it, so it may count short.
constexpr uint32_t LONGEST_STEP_TICKS = 0xFFFF;

constexpr uint32_t HUNDREDTHS_PER_SECOND = 100;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr uint32_t MINUTES_PER_HOUR = 60;
constexpr uint32_t HOURS_PER_DAY = 24;

struct running_count {
    uint32_t last_ticks;  // the tick count of the latest reading
    uint32_t ms;          // since the first reading, wrapping at 2^32
    uint32_t fraction;    // the part of a millisecond not yet counted, in 1/65536
};

running_count count;

// Out of line: the driver's resident code counts every byte.
__attribute__((noinline)) uint32_t read_once() {
    uint32_t ticks = 0;
    pc::far_copy_in(BIOS_TICK_COUNT, &ticks, sizeof ticks);
    return ticks;
}

// The ticks since the latest reading, which stands TICKS_PER_DAY before
// the count if the count went back: it passed midnight in between. (The
// first reading counts from 0; only differences of the count mean anything.)
uint32_t ticks_since_last(uint32_t now) {
    return now >= count.last_ticks ? now - count.last_ticks
                                   : now + TICKS_PER_DAY - count.last_ticks;
}

void add_ticks(uint32_t ticks) {
    if (ticks > LONGEST_STEP_TICKS) {
        ticks = LONGEST_STEP_TICKS;
    }
    count.fraction += ticks * FRACTION_PER_TICK;
    count.ms += ticks * WHOLE_MS_PER_TICK + (count.fraction >> FRACTION_BITS);
    count.fraction &= FRACTION_MASK;
}

void take_reading() {
    const uint32_t now = read_tick_count();
    add_ticks(ticks_since_last(now));
    count.last_ticks = now;
}

}  // namespace

uint32_t read_tick_count() {
    uint32_t last = read_once();
    for (;;) {
        const uint32_t next = read_once();
        if (next == last) {
            return next;
        }
        last = next;
    }
}

uint32_t running_ms() {
    take_reading();
    return count.ms;
}

pc::dos_time time_of_ticks(uint32_t ticks) {
    uint32_t rest = ticks / TICKS_PER_GROUP * HUNDREDTHS_PER_GROUP +
                    ticks % TICKS_PER_GROUP * HUNDREDTHS_PER_GROUP / TICKS_PER_GROUP;
    pc::dos_time time;
    time.hundredth = static_cast<uint8_t>(rest % HUNDREDTHS_PER_SECOND);
    rest /= HUNDREDTHS_PER_SECOND;  // seconds
    time.second = static_cast<uint8_t>(rest % SECONDS_PER_MINUTE);
    rest /= SECONDS_PER_MINUTE;  // minutes
    time.minute = static_cast<uint8_t>(rest % MINUTES_PER_HOUR);
    time.hour = static_cast<uint8_t>(rest / MINUTES_PER_HOUR % HOURS_PER_DAY);
    return time;
}

void reset_running_count() {
    count = running_count{};
}

}  // namespace pc_ticks
