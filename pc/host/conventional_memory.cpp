// The conventional memory of the virtual PC: the bytes a real-mode
// segment:offset reaches, for the DOS structures a driver is handed.
#include <cstring>
#include <vector>

#include "pc/host/internal.h"
#include "pc/host/machine.h"
#include "pc/pc.h"

namespace pc_host {

namespace {

std::vector<uint8_t>& memory() {
    static std::vector<uint8_t> bytes(pc::CONVENTIONAL_MEMORY_BYTES, 0);
    return bytes;
}

// A copy stays within its segment: the offset wraps at 64 KB as a 16-bit
// SI or DI does.
uint32_t linear_of(pc::far_address address, uint32_t index) {
    const uint32_t segment_base = static_cast<uint32_t>(pc::far_segment(address)) << 4;
    return segment_base + static_cast<uint16_t>(pc::far_offset(address) + index);
}

constexpr uint32_t BIOS_TICK_COUNT_LINEAR = 0x046C;
constexpr uint32_t TICK_COUNT_BYTES = 4;

// A timer tick due in the middle of the next read of the tick count.
struct pending_tick {
    bool due = false;
    uint32_t new_count = 0;
    unsigned after_bytes = 0;
    unsigned bytes_read = 0;
};

pending_tick tick;

void put_tick_count(uint32_t count) {
    for (uint32_t i = 0; i < TICK_COUNT_BYTES; ++i) {
        memory()[BIOS_TICK_COUNT_LINEAR + i] = static_cast<uint8_t>(count >> (8 * i));
    }
}

// After a byte of conventional memory has been read: the tick comes once
// its place in the count is reached.
void after_byte_read(uint32_t linear) {
    if (!tick.due || linear < BIOS_TICK_COUNT_LINEAR ||
        linear >= BIOS_TICK_COUNT_LINEAR + TICK_COUNT_BYTES) {
        return;
    }
    if (++tick.bytes_read == tick.after_bytes) {
        tick.due = false;
        put_tick_count(tick.new_count);
    }
}

}  // namespace

uint8_t* conventional_memory() {
    return memory().data();
}

void set_bios_tick_count(uint32_t count) {
    put_tick_count(count);
}

void tick_during_next_tick_count_read(uint32_t new_count, unsigned bytes) {
    tick = pending_tick{true, new_count, bytes, 0};
}

namespace detail {

void reset_conventional_memory() {
    std::memset(memory().data(), 0, memory().size());
    tick = pending_tick{};
}

}  // namespace detail

}  // namespace pc_host

namespace pc {

void far_copy_in(far_address source, void* destination, uint16_t length) {
    auto* to = static_cast<uint8_t*>(destination);
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t linear = pc_host::linear_of(source, i);
        to[i] = pc_host::conventional_memory()[linear];
        pc_host::after_byte_read(linear);
    }
}

void far_copy_out(far_address destination, const void* source, uint16_t length) {
    const auto* from = static_cast<const uint8_t*>(source);
    for (uint32_t i = 0; i < length; ++i) {
        pc_host::conventional_memory()[pc_host::linear_of(destination, i)] = from[i];
    }
}

}  // namespace pc
