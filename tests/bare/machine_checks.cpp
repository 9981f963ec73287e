// Checks of the kernel's own services: the DOS clock and the interrupt
// path from the drive through the remapped slave controller.
#include "console/clock.h"
#include "console/output.h"
#include "pc/bare/hardware.h"
#include "pc/bare/kernel.h"
#include "pc/pc.h"
#include "tests/bare/checks.h"
#include "tests/bare/raw_ide.h"
#include "tests/bare/report.h"
#include "tests/bare/stack_probe.h"

namespace bare_tests {

namespace {

constexpr uint32_t SECONDS_PER_DAY = 24 * 60 * 60;
// One second of the CMOS clock seen through the DOS clock. The DOS clock
// moves in ticks of about 55 ms and each end of the second can fall
// anywhere within a tick, so it may read up to two ticks long. On a busy
// host QEMU drops timer ticks the guest did not take in time, so the clock
// can fall behind but never run ahead: the lower bound is loose, and still
// catches a timer running at a wrong rate.
constexpr uint32_t ONE_SECOND_MS = 1000;
constexpr uint32_t CLOCK_AHEAD_SLACK_MS = 2 * pc_bare::TIMER_TICK_MS;
constexpr uint32_t CLOCK_LEAST_MS = 600;
constexpr uint32_t CLOCK_STEPS_SAMPLED = 6;
// The DOS clock's step: 65536 / 1193182 s, shown as 5 or 6 hundredths.
constexpr uint32_t SMALLEST_STEP = 5;
constexpr uint32_t LARGEST_STEP = 6;
constexpr uint32_t HUNDREDTHS_PER_MINUTE = 6000;
constexpr uint32_t IRQ_WAIT_MS = 1000;
// The new-year boot starts the CMOS clock two seconds before midnight.
constexpr uint32_t NEW_YEAR_WAIT_MS = 5000;
constexpr pc::dos_date NEW_YEARS_EVE = {1999, 12, 31};
constexpr pc::dos_date NEW_YEARS_DAY = {2000, 1, 1};
constexpr pc::dos_date DOS_FIRST_DATE = {1980, 1, 1};

uint32_t second_of_day(const pc::dos_time& time) {
    return (time.hour * 60u + time.minute) * 60u + time.second;
}

uint32_t hundredths_of_minute(const pc::dos_time& time) {
    return time.second * 100u + time.hundredth;
}

bool is_date(const pc::dos_date& date, const pc::dos_date& expected) {
    return date.year == expected.year && date.month == expected.month && date.day == expected.day;
}

// The first seconds after midnight: hour and minute 0.
bool is_just_after_midnight(const pc::dos_time& time) {
    return time.hour == 0 && time.minute == 0;
}

void print_dos_clock(const pc::dos_date& date, const pc::dos_time& time) {
    console::print_format("     DOS clock %u-%2.2u-%2.2u %2.2u:%2.2u:%2.2u.%2.2u\n", date.year,
                          date.month, date.day, time.hour, time.minute, time.second,
                          time.hundredth);
}

uint8_t cmos_second() {
    pc::dos_date date;
    pc::dos_time time;
    pc_bare::read_real_time_clock(&date, &time);
    return time.second;
}

void wait_for_next_cmos_second() {
    const uint8_t second = cmos_second();
    while (cmos_second() == second) {
    }
}

void check_clock_against_cmos() {
    pc::dos_date cmos_date;
    pc::dos_time cmos_time;
    pc_bare::read_real_time_clock(&cmos_date, &cmos_time);
    const pc::dos_date date = pc::get_date();
    const pc::dos_time time = pc::get_time();
    const uint32_t apart =
        (second_of_day(time) + SECONDS_PER_DAY - second_of_day(cmos_time)) % SECONDS_PER_DAY;
    expect(apart <= 1 || apart == SECONDS_PER_DAY - 1,
           "DOS time of day agrees with the CMOS clock within a second");
    expect(is_date(date, cmos_date), "DOS date is the CMOS date");
    print_dos_clock(date, time);
}

// Each change of the DOS time is 5 or 6 hundredths for every timer tick
// that passed since the last one (a loaded host may hand the guest two
// ticks between two looks); never a finer step.
void check_clock_steps() {
    pc::dos_time last = pc::get_time();
    uint32_t last_ticks = pc_bare::timer_ticks();
    bool steps_ok = true;
    for (uint32_t step = 0; step < CLOCK_STEPS_SAMPLED; ++step) {
        pc::dos_time next = pc::get_time();
        while (next.hundredth == last.hundredth && next.second == last.second) {
            next = pc::get_time();
        }
        const uint32_t ticks = pc_bare::timer_ticks();
        const uint32_t passed = ticks - last_ticks;
        const uint32_t moved =
            (hundredths_of_minute(next) + HUNDREDTHS_PER_MINUTE - hundredths_of_minute(last)) %
            HUNDREDTHS_PER_MINUTE;
        if (moved < SMALLEST_STEP * passed || moved > LARGEST_STEP * passed ||
            next.hundredth > 99) {
            console::print_format("     step of %u hundredths in %u ticks\n", moved, passed);
            steps_ok = false;
        }
        last = next;
        last_ticks = ticks;
    }
    expect(steps_ok, "DOS clock advances in timer ticks of 5 or 6 hundredths");
}

void expect_date_stamp(const char* expected) {
    char stamp[console::DATE_STAMP_SIZE];
    console::make_date_stamp(stamp);
    expect_text(stamp, expected, "date stamp");
}

// The CMOS clock shows 1999-12-31 23:59:58: the DOS clock starts on that
// day and, counting ticks, rolls to the next century's first day.
void check_new_year_roll() {
    expect(is_date(pc::get_date(), NEW_YEARS_EVE), "DOS date starts at the CMOS date 1999-12-31");
    const uint32_t start = pc_bare::uptime_ms();
    while (is_date(pc::get_date(), NEW_YEARS_EVE) &&
           pc_bare::uptime_ms() - start < NEW_YEAR_WAIT_MS) {
    }
    const pc::dos_date date = pc::get_date();
    const pc::dos_time time = pc::get_time();
    print_dos_clock(date, time);
    expect(is_date(date, NEW_YEARS_DAY) && is_just_after_midnight(time),
           "at midnight the DOS date rolls to 2000-01-01 00:00");
    expect_date_stamp("1-01-2000");
}

// The CMOS clock shows a date DOS cannot keep (before 1980): the DOS clock
// starts at midnight of 1 January 1980 instead.
void check_clock_not_believed() {
    const pc::dos_date date = pc::get_date();
    const pc::dos_time time = pc::get_time();
    print_dos_clock(date, time);
    expect(is_date(date, DOS_FIRST_DATE) && is_just_after_midnight(time),
           "DOS clock starts at 1980-01-01 00:00");
    expect_date_stamp("1-01-1980");
}

void check_elapsed_against_cmos_second() {
    wait_for_next_cmos_second();
    console::mark_clock();
    wait_for_next_cmos_second();
    const uint32_t elapsed = console::elapsed_ms();
    console::print_format("     one CMOS second measured as %u ms\n", elapsed);
    expect(elapsed >= CLOCK_LEAST_MS && elapsed <= ONE_SECOND_MS + CLOCK_AHEAD_SLACK_MS,
           "elapsed_ms over one CMOS second: 1000 ms, at most two ticks more");
}

// The body the raw interrupt check installs: count, note the stack's
// alignment, and end the interrupt at both controllers.
volatile uint32_t raw_interrupts = 0;
volatile bool raw_stack_aligned = false;
void count_raw_interrupt() {
    raw_interrupts = raw_interrupts + 1;
    raw_stack_aligned = stack_is_aligned();
    pc::port_out8(pc_bare::PIC_SLAVE_COMMAND, pc_bare::PIC_END_OF_INTERRUPT);
    pc::port_out8(pc_bare::PIC_MASTER_COMMAND, pc_bare::PIC_END_OF_INTERRUPT);
}

bool wait_for_raw_interrupt() {
    const uint32_t start = pc_bare::uptime_ms();
    while (raw_interrupts == 0) {
        if (pc_bare::uptime_ms() - start > IRQ_WAIT_MS) {
            return false;
        }
    }
    return true;
}

}  // namespace

void check_clock(const machine_setup& setup) {
    section("DOS clock of the kernel");
    switch (setup.clock) {
        case clock_start::cmos:
            check_clock_against_cmos();
            break;
        case clock_start::new_year:
            check_new_year_roll();
            break;
        case clock_start::invalid:
            check_clock_not_believed();
            break;
    }
    check_clock_steps();
    check_elapsed_against_cmos_second();
}

// IDENTIFY PACKET DEVICE, sent by hand with device interrupts on, raises
// the channel's IRQ when its data is ready; it must arrive on the vector
// DOS has for that line (76h for IRQ 14, 77h for IRQ 15) and nowhere else.
void check_raw_interrupt(const machine_setup& setup) {
    if (setup.drive_selector == NO_DRIVE) {
        return;
    }
    const raw_channel& channel = channel_of(static_cast<unsigned>(setup.drive_selector));
    const uint8_t device = device_of(static_cast<unsigned>(setup.drive_selector));
    console::print_format("\n== IRQ %u of the drive on vector %X, by hand\n", channel.irq,
                          channel.vector);
    software_reset(channel, device);

    pc::disable_interrupts();
    const pc::interrupt_vector saved_vector = pc::get_interrupt_vector(channel.vector);
    const uint8_t saved_mask = pc::port_in8(pc_bare::PIC_SLAVE_MASK);
    raw_interrupts = 0;
    const uint32_t entries_before = pc_bare::irq_entry_calls();
    const pc::interrupt_vector entry = pc::irq_entry_vector(count_raw_interrupt);
    pc::set_interrupt_vector(channel.vector, entry);
    expect_equal(pc::get_interrupt_vector(channel.vector), entry,
                 "the vector reads back as installed");
    pc::port_out8(pc_bare::PIC_SLAVE_MASK,
                  saved_mask & static_cast<uint8_t>(~channel.slave_mask_bit));
    pc::enable_interrupts();

    write_device_control(channel, CONTROL_INTERRUPTS_ON);
    write_register(channel, atapi::REG_COMMAND, atapi::ATA_IDENTIFY_PACKET_DEVICE);
    const bool arrived = wait_for_raw_interrupt();
    // Read the identification block so the device finishes the command.
    uint16_t words[atapi::IDENTIFY_WORDS];
    read_register(channel, atapi::REG_STATUS);
    pc::port_in16_string(channel.command_base, words, atapi::IDENTIFY_WORDS);
    write_device_control(channel, atapi::CONTROL_NIEN);

    pc::disable_interrupts();
    pc::port_out8(pc_bare::PIC_SLAVE_MASK, saved_mask);
    pc::set_interrupt_vector(channel.vector, saved_vector);
    pc::enable_interrupts();

    expect(arrived, "the interrupt arrived on the vector");
    expect_count(raw_interrupts, 1, "interrupts for one identification block");
    expect(raw_stack_aligned, "the body ran on a 16-byte aligned stack");
    expect_count(pc_bare::irq_entry_calls() - entries_before, 1,
                 "runs of the kernel's interrupt entry");
    expect_equal(read_register(channel, atapi::REG_STATUS) & atapi::STATUS_DRQ, 0,
                 "DRQ clear after 256 words (block read whole)");
}

}  // namespace bare_tests
