// The engine's waits: the three named status waits, the packet phase wait
// and the byte count of a data phase, each a poll of poll_until with what
// it looks at.
#include "atapi/channel.h"
#include "atapi/engine.h"
#include "atapi/engine_parts.h"
#include "console/clock.h"
#include "pc/pc.h"

namespace atapi {

namespace {

uint32_t time_limit;

// What the poll of the wait under way looks at, and what it read last.
struct poll_state {
    uint16_t status_port;
    uint8_t mask;
    uint8_t wanted;
    uint8_t status;
    phase_result phase;
    uint16_t byte_count;
};

poll_state poll;

// ERR counts only while BSY is clear: a busy device's other bits mean
// nothing (and a floating bus reads every bit set).
bool shows_error(uint8_t status) {
    return (status & (STATUS_BSY | STATUS_ERR)) == STATUS_ERR;
}

// While BSY is set the other bits of Status mean nothing: a drive may
// still show the bits of its last phase there (a finished block's DRQ), so
// a phase counts only with BSY clear. (The DRQ wait for the packet keeps
// taking DRQ as it comes: a floating bus, FF, then fails at the phase.)
bool is_busy(uint8_t status) {
    return (status & STATUS_BSY) != 0;
}

bool status_as_wanted() {
    poll.status = pc::port_in8(poll.status_port);
    return (poll.status & poll.mask) == poll.wanted || shows_error(poll.status);
}

// Polls Status until (Status & mask) == wanted, the device shows ERR, or the
// time limit passes. Bound to no channel, there is nothing to wait for.
status_wait wait_status(uint8_t mask, uint8_t wanted) {
    if (!channel_is_bound()) {
        return status_timed_out(FLOATING_STATUS);
    }
    poll.status_port = channel_registers().status;
    poll.mask = mask;
    poll.wanted = wanted;
    if (poll_until(status_as_wanted) == WAIT_TIMED_OUT) {
        return status_timed_out(poll.status);
    }
    return status_in_time(poll.status);
}

uint16_t read_byte_count() {
    const register_map& ports = channel_registers();
    const uint8_t low = pc::port_in8(ports.cylinder_low);
    const uint8_t high = pc::port_in8(ports.cylinder_high);
    return static_cast<uint16_t>(low | (high << BYTE_BITS));
}

bool byte_count_shown() {
    poll.byte_count = read_byte_count();
    return poll.byte_count != 0;
}

phase_result phase_shown_by(uint16_t bits) {
    switch (bits) {
        case PHASE_BITS_DATA_IN:
            return PHASE_DATA_IN;
        case PHASE_BITS_DATA_OUT:
            return PHASE_DATA_OUT;
        case PHASE_BITS_COMPLETE:
            return PHASE_COMPLETE;
        default:
            return phase_result::none_yet;  // not a phase: keep polling
    }
}

// Status, then Interrupt Reason: the phase they show together.
bool phase_shown() {
    const register_map& ports = channel_registers();
    poll.status = pc::port_in8(ports.status);
    if (is_busy(poll.status)) {
        return false;
    }
    const uint8_t reason = pc::port_in8(ports.sector_count);
    poll.phase = phase_shown_by(((poll.status << BYTE_BITS) | reason) & PHASE_BITS);
    if (poll.phase == phase_result::none_yet && shows_error(poll.status)) {
        poll.phase = PHASE_COMPLETE;  // ended in error; the caller reads ERR
    }
    return poll.phase != phase_result::none_yet;
}

}  // namespace

void set_time_limit(uint32_t milliseconds) {
    time_limit = milliseconds < LONGEST_TIME_LIMIT_MS ? milliseconds : LONGEST_TIME_LIMIT_MS;
}

uint32_t current_time_limit() {
    return time_limit;
}

// The one place that decides a time-out: once more than the limit has
// passed since the mark, so every wait gives up at the same moment.
wait_result poll_until(bool (*look)()) {
    console::mark_status_clock();
    for (;;) {
        if (look()) {
            return WAIT_DONE;
        }
        if (console::status_elapsed_ms() > time_limit) {
            return WAIT_TIMED_OUT;
        }
    }
}

status_wait wait_drdy() {
    return wait_status(STATUS_DRDY, STATUS_DRDY);
}

status_wait wait_not_busy() {
    return wait_status(STATUS_BSY, 0);
}

status_wait wait_drq() {
    return wait_status(STATUS_DRQ, STATUS_DRQ);
}

phase_wait wait_phase() {
    if (!channel_is_bound()) {
        return phase_wait_of(PHASE_TIMED_OUT, FLOATING_STATUS);
    }
    if (poll_until(phase_shown) == WAIT_TIMED_OUT) {
        return phase_wait_of(PHASE_TIMED_OUT, poll.status);
    }
    return phase_wait_of(poll.phase, poll.status);
}

wait_result wait_byte_count(uint16_t& byte_count) {
    const wait_result result = poll_until(byte_count_shown);
    byte_count = poll.byte_count;
    return result;
}

}  // namespace atapi
