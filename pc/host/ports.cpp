// The port bus of the virtual PC: every pc::port_* call goes to the
// interrupt controllers or an IDE channel, is recorded when a test asks,
// and gives an interrupt that became deliverable its chance afterwards.
// A port nothing answers at reads 0xFF, as an ISA bus with nothing on it.
#include <cstdio>
#include <vector>

#include "pc/host/ide.h"
#include "pc/host/ide_model.h"
#include "pc/host/machine.h"
#include "pc/pc.h"

namespace pc_host {

namespace {

constexpr uint8_t FLOATING_BYTE = 0xFF;
constexpr uint16_t FLOATING_WORD = 0xFFFF;
// The halves of a 16-bit word: the low byte is the first in memory.
constexpr uint16_t LOW_BYTE = 0x00FF;
constexpr unsigned BYTE_BITS = 8;

bool recording = false;
std::vector<port_access> accesses;

void record(port_access_kind kind, uint16_t port, uint16_t value) {
    if (recording) {
        accesses.push_back({kind, port, value});
    }
}

uint8_t read8(uint16_t port) {
    uint8_t value = FLOATING_BYTE;
    uint16_t word = 0;
    if (!detail::pic_read(port, &value) && !detail::ide_read8(port, &value)) {
        value = detail::disk_read(port, &word) ? static_cast<uint8_t>(word) : FLOATING_BYTE;
    }
    return value;
}

uint16_t read16(uint16_t port) {
    uint16_t value = FLOATING_WORD;
    if (!detail::ide_read16(port, &value) && !detail::disk_read(port, &value)) {
        value = FLOATING_WORD;
    }
    return value;
}

}  // namespace

void start_port_recording() {
    accesses.clear();
    recording = true;
}

void stop_port_recording() {
    recording = false;
}

const std::vector<port_access>& recorded_port_accesses() {
    return accesses;
}

std::string describe(const port_access& access) {
    static const char* const kinds[] = {"in8",   "in16",        "out8",
                                        "out16", "in16_string", "in32_string"};
    char text[40];
    std::snprintf(text, sizeof text, "%s %03X %02X", kinds[static_cast<int>(access.kind)],
                  access.port, access.value);
    return text;
}

}  // namespace pc_host

namespace pc {

uint8_t port_in8(uint16_t port) {
    const uint8_t value = pc_host::read8(port);
    pc_host::record(pc_host::port_access_kind::in8, port, value);
    pc_host::detail::deliver_interrupts();
    return value;
}

uint16_t port_in16(uint16_t port) {
    const uint16_t value = pc_host::read16(port);
    pc_host::record(pc_host::port_access_kind::in16, port, value);
    pc_host::detail::deliver_interrupts();
    return value;
}

void port_out8(uint16_t port, uint8_t value) {
    pc_host::record(pc_host::port_access_kind::out8, port, value);
    if (!pc_host::detail::pic_write(port, value) && !pc_host::detail::ide_write8(port, value)) {
        pc_host::detail::disk_write(port, value);
    }
    pc_host::detail::deliver_interrupts();
}

void port_out16(uint16_t port, uint16_t value) {
    pc_host::record(pc_host::port_access_kind::out16, port, value);
    if (!pc_host::detail::ide_write16(port, value)) {
        pc_host::detail::disk_write(port, value);
    }
    pc_host::detail::deliver_interrupts();
}

// rep insw and rep insd store at any address, an odd one included, each
// word low byte first: so do these, byte by byte (a uint16_t store there
// would be misaligned, which C++ does not allow). A doubleword of the data
// register is two of its words, the first in the low half.
namespace {

void store_words(uint16_t port, unsigned char* bytes, uint32_t words) {
    for (uint32_t i = 0; i < words; ++i) {
        const uint16_t word = pc_host::read16(port);
        bytes[2 * i] = static_cast<unsigned char>(word & pc_host::LOW_BYTE);
        bytes[2 * i + 1] = static_cast<unsigned char>(word >> pc_host::BYTE_BITS);
    }
    pc_host::detail::deliver_interrupts();
}

// Within the segment, as a string input with a 16-bit DI: each byte's
// offset wraps at 64 KB.
void store_words_far(uint16_t port, far_address destination, uint32_t words) {
    uint8_t* const memory = pc_host::conventional_memory();
    const uint32_t segment_base = linear_address(make_far_address(far_segment(destination), 0));
    const uint16_t offset = far_offset(destination);
    for (uint32_t i = 0; i < words; ++i) {
        const uint16_t word = pc_host::read16(port);
        memory[segment_base + static_cast<uint16_t>(offset + 2 * i)] =
            static_cast<uint8_t>(word & pc_host::LOW_BYTE);
        memory[segment_base + static_cast<uint16_t>(offset + 2 * i + 1)] =
            static_cast<uint8_t>(word >> pc_host::BYTE_BITS);
    }
    pc_host::detail::deliver_interrupts();
}

constexpr uint16_t WORDS_PER_DOUBLEWORD = 2;

// The string inputs of count words by doublewords, as the recorder sees them.
void record_doublewords(uint16_t port, uint16_t count) {
    const uint16_t doublewords = count / WORDS_PER_DOUBLEWORD;
    if (doublewords > 0) {
        pc_host::record(pc_host::port_access_kind::in32_string, port, doublewords);
    }
    if (count % WORDS_PER_DOUBLEWORD != 0) {
        pc_host::record(pc_host::port_access_kind::in16_string, port, 1);
    }
}

}  // namespace

void port_in16_string(uint16_t port, uint16_t* destination, uint16_t count) {
    pc_host::record(pc_host::port_access_kind::in16_string, port, count);
    store_words(port, reinterpret_cast<unsigned char*>(destination), count);
}

void port_in16_string_far(uint16_t port, far_address destination, uint16_t count) {
    pc_host::record(pc_host::port_access_kind::in16_string, port, count);
    store_words_far(port, destination, count);
}

// The doublewords first, recorded as one in32_string, then an odd last word
// as one in16_string.
void port_in32_string_words(uint16_t port, uint16_t* destination, uint16_t count) {
    record_doublewords(port, count);
    store_words(port, reinterpret_cast<unsigned char*>(destination), count);
}

void port_in32_string_words_far(uint16_t port, far_address destination, uint16_t count) {
    record_doublewords(port, count);
    store_words_far(port, destination, count);
}

}  // namespace pc
