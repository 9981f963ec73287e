// Clock marks, the pause that a key cuts short, and the date and time stamps.
#include "console/clock.h"

#include "console/format.h"
#include "console/keyboard.h"
#include "pc/pc.h"

namespace console {

namespace {

// The running count when the mark was set.
using clock_mark = uint32_t;

clock_mark general_mark;
clock_mark status_mark;

void set_mark(clock_mark& mark) {
    mark = pc::monotonic_ms();
}

// Milliseconds since the mark: the difference of two readings of a count that
// only goes forward, right across its wrap at 2^32.
uint32_t ms_since(const clock_mark& mark) {
    return pc::monotonic_ms() - mark;
}

// Stamps are formatted with blanks and then have every blank made a '0'.
void blanks_to_zeros(char* text) {
    for (; *text != '\0'; ++text) {
        if (*text == ' ') {
            *text = '0';
        }
    }
}

}  // namespace

void mark_clock() {
    set_mark(general_mark);
}

uint32_t elapsed_ms() {
    return ms_since(general_mark);
}

void mark_status_clock() {
    set_mark(status_mark);
}

uint32_t status_elapsed_ms() {
    return ms_since(status_mark);
}

void wait_ms_or_key(uint16_t ms) {
    mark_clock();
    // Time first: a wait of 0 never looks at the keyboard.
    while (elapsed_ms() < ms) {
        if (key_waiting()) {
            return;
        }
    }
}

void make_date_stamp(char* buffer) {
    const pc::dos_date date = pc::get_date();
    format_text(buffer, DATE_STAMP_SIZE, "%d-%2.0d-%4d", date.month, date.day, date.year);
    blanks_to_zeros(buffer);
}

void make_time_stamp(char* buffer) {
    const pc::dos_time time = pc::get_time();
    format_text(buffer, TIME_STAMP_SIZE, "%2d:%2.2d:%2.2d", time.hour, time.minute, time.second);
    blanks_to_zeros(buffer);
}

}  // namespace console
