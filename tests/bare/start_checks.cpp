// What a static constructor finds: the entry sets up the interrupts and the
// clock before it runs the constructors, so a constructor has the CPU
// exception vectors (a fault in it is reported) and the DOS clock, on an
// aligned stack.
#include "console/output.h"
#include "pc/bare/hardware.h"
#include "pc/pc.h"
#include "tests/bare/checks.h"
#include "tests/bare/report.h"
#include "tests/bare/stack_probe.h"

namespace bare_tests {

namespace {

constexpr uint8_t GENERAL_PROTECTION_VECTOR = 0x0D;
constexpr uint32_t HUNDREDTHS_PER_SECOND = 100;
constexpr uint32_t HUNDREDTHS_PER_DAY = 24u * 60 * 60 * HUNDREDTHS_PER_SECOND;

struct start_view {
    pc::interrupt_vector fault_vector;
    pc::interrupt_vector timer_vector;
    bool stack_aligned;
    pc::dos_date date;
    pc::dos_time time;
};

start_view seen_by_constructor;

struct start_recorder {
    start_recorder() {
        seen_by_constructor = {pc::get_interrupt_vector(GENERAL_PROTECTION_VECTOR),
                               pc::get_interrupt_vector(pc_bare::MASTER_VECTOR_BASE),
                               stack_is_aligned(), pc::get_date(), pc::get_time()};
    }
};

start_recorder recorder;

uint32_t hundredths_of_day(const pc::dos_time& time) {
    return ((time.hour * 60u + time.minute) * 60u + time.second) * HUNDREDTHS_PER_SECOND +
           time.hundredth;
}

bool same_date(const pc::dos_date& a, const pc::dos_date& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace

void check_start_order() {
    section("what a static constructor finds");
    const start_view& seen = seen_by_constructor;
    expect(seen.fault_vector != 0 && seen.timer_vector != 0,
           "CPU exception and timer vectors already set");
    expect(seen.stack_aligned, "the stack is 16-byte aligned");
    // Read at once after, the clock has moved a few ticks at most; a clock
    // not yet set would have read midnight of 1 January 1980.
    const pc::dos_date date = pc::get_date();
    const uint32_t later =
        (hundredths_of_day(pc::get_time()) + HUNDREDTHS_PER_DAY - hundredths_of_day(seen.time)) %
        HUNDREDTHS_PER_DAY;
    console::print_format("     constructor read %u-%2.2u-%2.2u %2.2u:%2.2u:%2.2u.%2.2u\n",
                          seen.date.year, seen.date.month, seen.date.day, seen.time.hour,
                          seen.time.minute, seen.time.second, seen.time.hundredth);
    expect(same_date(seen.date, date) && later <= HUNDREDTHS_PER_SECOND,
           "the DOS clock is set: it reads what main reads, within a second");
}

}  // namespace bare_tests
