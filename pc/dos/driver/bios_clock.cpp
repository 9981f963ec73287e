// The time of day for the driver, from the BIOS tick count in the BIOS data
// area. A driver answers its requests while DOS is inside a call of its own,
// and DOS cannot be called again then; the timer interrupt keeps counting
// whatever DOS does.
#include "pc/pc.h"

namespace {

// The BIOS data area's tick count since midnight (a dword at 0040:006C),
// about 18.2065 ticks a second: 1573040 ticks a day.
constexpr pc::far_address BIOS_TICK_COUNT = pc::make_far_address(0x0040, 0x006C);
// Hundredths of a second per tick, as the fraction 10000 / 1821.
constexpr uint32_t TICK_RATIO_NUMERATOR = 10000;
constexpr uint32_t TICK_RATIO_DENOMINATOR = 1821;

constexpr uint32_t HUNDREDTHS_PER_SECOND = 100;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr uint32_t MINUTES_PER_HOUR = 60;
constexpr uint32_t HOURS_PER_DAY = 24;

// Ticks to hundredths without a 64-bit product: whole groups of the
// denominator first, then the rest.
uint32_t hundredths_of(uint32_t ticks) {
    const uint32_t groups = ticks / TICK_RATIO_DENOMINATOR;
    const uint32_t rest = ticks % TICK_RATIO_DENOMINATOR;
    return groups * TICK_RATIO_NUMERATOR + rest * TICK_RATIO_NUMERATOR / TICK_RATIO_DENOMINATOR;
}

}  // namespace

namespace pc {

dos_time get_time() {
    uint32_t ticks = 0;
    far_copy_in(BIOS_TICK_COUNT, &ticks, sizeof ticks);
    uint32_t rest = hundredths_of(ticks);
    dos_time time;
    time.hundredth = static_cast<uint8_t>(rest % HUNDREDTHS_PER_SECOND);
    rest /= HUNDREDTHS_PER_SECOND;  // seconds
    time.second = static_cast<uint8_t>(rest % SECONDS_PER_MINUTE);
    rest /= SECONDS_PER_MINUTE;  // minutes
    time.minute = static_cast<uint8_t>(rest % MINUTES_PER_HOUR);
    time.hour = static_cast<uint8_t>(rest / MINUTES_PER_HOUR % HOURS_PER_DAY);
    return time;
}

}  // namespace pc
