// Clock marks, the pause that a key cuts short, and the date and time stamps.
#include "console/clock.h"

#include "console/format.h"
#include "console/keyboard.h"
#include "pc/pc.h"

namespace console {

namespace {

constexpr int32_t HUNDREDTHS_PER_SECOND = 100;

// The second and hundredth of the DOS time when the mark was set.
struct clock_mark {
    uint8_t second;
    uint8_t hundredth;
};

clock_mark general_mark;
clock_mark status_mark;

void set_mark(clock_mark& mark) {
    const pc::dos_time now = pc::get_time();
    mark.second = now.second;
    mark.hundredth = now.hundredth;
}

// Milliseconds since the mark, modulo one minute: the minute is not kept,
// so a negative difference means the minute rolled over.
uint32_t ms_since(const clock_mark& mark) {
    const pc::dos_time now = pc::get_time();
    int32_t hundredths = (static_cast<int32_t>(now.second) - mark.second) * HUNDREDTHS_PER_SECOND +
                         (static_cast<int32_t>(now.hundredth) - mark.hundredth);
    if (hundredths < 0) {
        hundredths += HUNDREDTHS_PER_MINUTE;
    }
    return static_cast<uint32_t>(hundredths) * MS_PER_HUNDREDTH;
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
