// The benchmarks' clock: RDTSC, or channel 0 of the 8254 with the BIOS tick
// count above it.
#include "tests/benchmarks/dos/guest_timer.h"

#include "pc/dos/real_mode.h"
#include "pc/pc.h"
#include "pc/x86/time_stamp.h"

namespace guest_timer {

namespace {

constexpr uint32_t EFLAGS_ID = 1u << 21;  // toggles only where CPUID exists
constexpr uint32_t CPUID_FEATURES = 1;
constexpr uint32_t FEATURE_TSC = 1u << 4;  // EDX of CPUID 1

// The BIOS data area's tick count (0040:006C), bumped by IRQ 0.
constexpr uint16_t BIOS_DATA_SEGMENT = 0x0040;
constexpr uint16_t BIOS_TICK_COUNT = 0x006C;

// The 8254: channel 0 counts down from 65536 once per tick.
constexpr uint16_t PIT_CHANNEL_0 = 0x40;
constexpr uint16_t PIT_CONTROL = 0x43;
constexpr uint8_t PIT_LATCH_CHANNEL_0 = 0x00;
// The master interrupt controller: OCW3 "read IRR" and IRQ 0's bit, so a
// tick that is due but not yet counted is not lost.
constexpr uint16_t PIC_MASTER_COMMAND = 0x20;
constexpr uint8_t PIC_READ_IRR = 0x0A;
constexpr uint8_t IRQ0_BIT = 0x01;
// A count this high was reloaded a moment ago, so a pending IRQ 0 belongs
// to this reading.
constexpr uint16_t JUST_RELOADED = 0x8000;

bool tsc = false;

uint32_t flags_toggle_id() {
    uint32_t before;
    uint32_t after;
    asm volatile(
        "pushfl\n\t"
        "popl %0\n\t"
        "movl %0, %1\n\t"
        "xorl %2, %1\n\t"
        "pushl %1\n\t"
        "popfl\n\t"
        "pushfl\n\t"
        "popl %1\n\t"
        "pushl %0\n\t"
        "popfl"
        : "=&r"(before), "=&r"(after)
        : "i"(EFLAGS_ID)
        : "cc");
    return (before ^ after) & EFLAGS_ID;
}

bool cpu_has_tsc() {
    if (flags_toggle_id() == 0) {
        return false;
    }
    uint32_t a = CPUID_FEATURES;
    uint32_t b;
    uint32_t c = 0;
    uint32_t d;
    asm volatile("cpuid" : "+a"(a), "=b"(b), "+c"(c), "=d"(d));
    return (d & FEATURE_TSC) != 0;
}

uint32_t bios_ticks() {
    const uint16_t low = pc_dos::far_read16(BIOS_DATA_SEGMENT, BIOS_TICK_COUNT);
    const uint16_t high = pc_dos::far_read16(BIOS_DATA_SEGMENT, BIOS_TICK_COUNT + 2);
    return static_cast<uint32_t>(high) << 16 | low;
}

uint64_t read_pit() {
    pc::disable_interrupts();
    pc::port_out8(PIT_CONTROL, PIT_LATCH_CHANNEL_0);
    const uint8_t low = pc::port_in8(PIT_CHANNEL_0);
    const uint8_t high = pc::port_in8(PIT_CHANNEL_0);
    pc::port_out8(PIC_MASTER_COMMAND, PIC_READ_IRR);
    const bool tick_due = (pc::port_in8(PIC_MASTER_COMMAND) & IRQ0_BIT) != 0;
    uint64_t ticks = bios_ticks();
    pc::enable_interrupts();
    const uint16_t count = static_cast<uint16_t>(high << 8 | low);
    if (tick_due && count >= JUST_RELOADED) {
        ++ticks;
    }
    return ticks * PIT_COUNTS_PER_TICK + (PIT_COUNTS_PER_TICK - 1 - count);
}

}  // namespace

void start() {
    tsc = cpu_has_tsc();
}

bool uses_tsc() {
    return tsc;
}

uint64_t now() {
    return tsc ? pc_x86::read_time_stamp() : read_pit();
}

uint64_t count_over_ticks(uint16_t ticks) {
    uint32_t tick = bios_ticks();
    while (bios_ticks() == tick) {
    }
    const uint64_t start_count = now();
    tick = bios_ticks();
    while (bios_ticks() - tick < ticks) {
    }
    return now() - start_count;
}

}  // namespace guest_timer
