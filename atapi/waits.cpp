// The engine's waits: the three named status waits, the packet phase wait
// and the byte count of a data phase, each a poll of poll_until.
#include "atapi/channel.h"
#include "atapi/engine.h"
#include "atapi/engine_parts.h"
#include "console/clock.h"
#include "pc/pc.h"

namespace atapi {

namespace {

uint32_t time_limit;

// Polls Status until (Status & mask) == wanted, or the time limit passes.
// Bound to no channel, there is nothing to wait for.
wait_result wait_status(uint8_t mask, uint8_t wanted, uint8_t* last_status) {
    uint8_t status = FLOATING_STATUS;
    wait_result result = WAIT_TIMED_OUT;
    if (channel_is_bound()) {
        const uint16_t status_port = channel_registers().status;
        result = poll_until([&] {
            status = pc::port_in8(status_port);
            return (status & mask) == wanted;
        });
    }
    if (last_status != nullptr) {
        *last_status = status;
    }
    return result;
}

uint16_t read_byte_count() {
    const register_map& ports = channel_registers();
    const uint8_t low = pc::port_in8(ports.cylinder_low);
    const uint8_t high = pc::port_in8(ports.cylinder_high);
    return static_cast<uint16_t>(low | (high << BYTE_BITS));
}

phase_result phase_of(uint16_t bits) {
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

}  // namespace

void set_time_limit(uint32_t milliseconds) {
    time_limit = milliseconds < LONGEST_TIME_LIMIT_MS ? milliseconds : LONGEST_TIME_LIMIT_MS;
}

uint32_t current_time_limit() {
    return time_limit;
}

bool time_limit_passed() {
    return console::status_elapsed_ms() > time_limit;
}

wait_result wait_drdy(uint8_t* last_status) {
    return wait_status(STATUS_DRDY, STATUS_DRDY, last_status);
}

wait_result wait_not_busy(uint8_t* last_status) {
    return wait_status(STATUS_BSY, 0, last_status);
}

wait_result wait_drq(uint8_t* last_status) {
    return wait_status(STATUS_DRQ, STATUS_DRQ, last_status);
}

phase_result wait_phase(uint8_t* last_status) {
    uint8_t status = FLOATING_STATUS;
    phase_result phase = PHASE_TIMED_OUT;
    if (channel_is_bound()) {
        const register_map& ports = channel_registers();
        const wait_result result = poll_until([&] {
            status = pc::port_in8(ports.status);
            const uint8_t reason = pc::port_in8(ports.sector_count);
            phase = phase_of(((status << BYTE_BITS) | reason) & PHASE_BITS);
            return phase != phase_result::none_yet;
        });
        if (result == WAIT_TIMED_OUT) {
            phase = PHASE_TIMED_OUT;
        }
    }
    if (last_status != nullptr) {
        *last_status = status;
    }
    return phase;
}

wait_result wait_byte_count(uint16_t& byte_count) {
    return poll_until([&] {
        byte_count = read_byte_count();
        return byte_count != 0;
    });
}

}  // namespace atapi
