// The engine's waits: one status poll with a time-out, the three named
// status waits over it, the packet phase wait and the byte count of a data
// phase.
#include "atapi/channel.h"
#include "atapi/engine.h"
#include "atapi/engine_parts.h"
#include "console/clock.h"
#include "pc/pc.h"

namespace atapi {

namespace {

uint32_t time_limit;

uint8_t read_status() {
    return pc::port_in8(channel_registers().status);
}

// Polls Status until (Status & mask) == wanted, or the time limit passes.
// Bound to no channel, there is nothing to wait for.
uint16_t wait_status(uint8_t mask, uint8_t wanted) {
    if (!channel_is_bound()) {
        return WAIT_TIMED_OUT;
    }
    console::mark_status_clock();
    for (;;) {
        if ((read_status() & mask) == wanted) {
            return WAIT_DONE;
        }
        if (console::status_elapsed_ms() > time_limit) {
            return WAIT_TIMED_OUT;
        }
    }
}

uint16_t read_byte_count() {
    const register_map& ports = channel_registers();
    const uint8_t low = pc::port_in8(ports.cylinder_low);
    const uint8_t high = pc::port_in8(ports.cylinder_high);
    return static_cast<uint16_t>(low | (high << BYTE_BITS));
}

uint16_t phase_of(uint16_t bits) {
    switch (bits) {
        case PHASE_BITS_DATA_IN:
            return PHASE_DATA_IN;
        case PHASE_BITS_DATA_OUT:
            return PHASE_DATA_OUT;
        case PHASE_BITS_COMPLETE:
            return PHASE_COMPLETE;
        default:
            return PHASE_TIMED_OUT;  // not a phase: keep polling
    }
}

}  // namespace

void set_time_limit(uint32_t milliseconds) {
    time_limit = milliseconds < LONGEST_TIME_LIMIT_MS ? milliseconds : LONGEST_TIME_LIMIT_MS;
}

uint32_t current_time_limit() {
    return time_limit;
}

uint16_t wait_drdy() {
    return wait_status(STATUS_DRDY, STATUS_DRDY);
}

uint16_t wait_not_busy() {
    return wait_status(STATUS_BSY, 0);
}

uint16_t wait_drq() {
    return wait_status(STATUS_DRQ, STATUS_DRQ);
}

uint16_t wait_phase() {
    if (!channel_is_bound()) {
        return PHASE_TIMED_OUT;
    }
    const register_map& ports = channel_registers();
    console::mark_status_clock();
    for (;;) {
        const uint16_t status = pc::port_in8(ports.status);
        const uint16_t reason = pc::port_in8(ports.sector_count);
        const uint16_t phase = phase_of(((status << BYTE_BITS) | reason) & PHASE_BITS);
        if (phase != PHASE_TIMED_OUT) {
            return phase;
        }
        if (console::status_elapsed_ms() >= time_limit) {
            return PHASE_TIMED_OUT;
        }
    }
}

uint16_t wait_byte_count(uint16_t& byte_count) {
    byte_count = read_byte_count();
    if (byte_count != 0) {
        return WAIT_DONE;
    }
    console::mark_status_clock();
    for (;;) {
        byte_count = read_byte_count();
        if (byte_count != 0) {
            return WAIT_DONE;
        }
        if (console::status_elapsed_ms() >= time_limit) {
            return WAIT_TIMED_OUT;
        }
    }
}

}  // namespace atapi
