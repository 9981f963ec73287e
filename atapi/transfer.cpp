// Programmed-I/O data blocks, bounded by the data area they fill or drain.
//
// The device keeps DRQ set until the host has moved every word of a block,
// the last partly filled word of an odd byte count included, so every block
// moves (byte count + 1) / 2 words whatever room there is: what does not
// fit is read and dropped (or sent as zeros) to keep the protocol in step.
#include "atapi/channel.h"
#include "atapi/engine.h"
#include "atapi/engine_parts.h"
#include "pc/byte_order.h"
#include "pc/pc.h"

namespace atapi {

namespace {

// The most words one string input into conventional memory moves: with the
// offset below 16, 65520 bytes fit before it would wrap.
constexpr uint16_t FAR_CHUNK_WORDS = 0x7FF8;
// The bytes one segment spans.
constexpr uint32_t SEGMENT_BYTES = 0x10000;

uint16_t words_of(uint16_t byte_count) {
    return static_cast<uint16_t>((static_cast<uint32_t>(byte_count) + 1) / 2);
}

uintptr_t address_of(const uint8_t* pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

size_t room_in(const data_area& area) {
    return area.next < area.limit ? static_cast<size_t>(area.limit - area.next) : 0;
}

void move_on(data_area& area, uint16_t word_count) {
    const size_t step = 2 * static_cast<size_t>(word_count);
    area.next = step < room_in(area) ? area.next + step : area.limit;
}

uint16_t* as_words(uint8_t* bytes) {
    // A caller's data_in may be odd: the string input stores at any address,
    // as rep insw does, so the words need no alignment of their own.
    return reinterpret_cast<uint16_t*>(bytes);
}

}  // namespace

data_area data_area_from(uint8_t* start, uint32_t length) {
    if (start == nullptr) {
        return {start, start, start, false, 0, 0};  // nowhere to store anything
    }
    const uintptr_t at = address_of(start);
    const uintptr_t buffer_start = address_of(data_buffer());
    const uintptr_t buffer_end = buffer_start + DATA_BUFFER_SIZE;
    uint32_t room = length;
    if (at >= buffer_start && at < buffer_end && room > buffer_end - at) {
        room = static_cast<uint32_t>(buffer_end - at);
    }
    return {start, start, start + room, false, 0, 0};
}

data_area input_area_of(const ata_command& record) {
    if (!(record.flags & FAR_INPUT)) {
        return data_area_from(record.data_in, record.data_in_length);
    }
    return {nullptr,
            nullptr,
            nullptr,
            true,
            pc::normalized(record.data_in_far),
            record.data_in_far_length};
}

// A data block's words: pairs through the 32-bit string input, an odd last
// word through the 16-bit form.
void input_words(uint16_t count, uint16_t* destination) {
    if (channel_is_bound()) {
        pc::port_in32_string_words(channel_registers().data, destination, count);
    }
}

namespace {

// Words that fit from the address before its offset would wrap: the most
// one string input may move there.
uint16_t words_before_wrap(pc::far_address address) {
    const uint32_t bytes = SEGMENT_BYTES - pc::far_offset(address);
    return bytes / 2 < FAR_CHUNK_WORDS ? static_cast<uint16_t>(bytes / 2) : FAR_CHUNK_WORDS;
}

// A block into conventional memory. The area's address is kept normalized,
// so a string input never wraps its offset; at the very end of what a
// segment reaches (FFFF:FFFF) the room ends too. Words past the room are
// read and dropped, to keep in step with the device; one byte of room left
// keeps the low byte of its word. False when bytes were dropped.
bool read_far_block(data_area& area, uint16_t byte_count) {
    const uint16_t data_port = channel_registers().data;
    const uint16_t words = words_of(byte_count);
    uint32_t stored = 0;
    uint16_t moved = 0;
    while (moved < words && area.far_room >= 2) {
        const uint32_t room_words = area.far_room / 2;
        const uint16_t left = static_cast<uint16_t>(words - moved);
        uint16_t chunk = left < room_words ? left : static_cast<uint16_t>(room_words);
        const uint16_t fitting = words_before_wrap(area.far_next);
        chunk = chunk < fitting ? chunk : fitting;
        if (chunk == 0) {
            area.far_room = 0;  // nothing lies past FFFF:FFFF
            break;
        }
        pc::port_in32_string_words_far(data_port, area.far_next, chunk);
        area.far_next = pc::far_advance(area.far_next, 2u * chunk);
        area.far_room -= 2u * chunk;
        stored += 2u * chunk;
        moved = static_cast<uint16_t>(moved + chunk);
    }
    for (; moved < words; ++moved) {
        const uint16_t word = pc::port_in16(data_port);
        if (area.far_room > 0) {
            const uint8_t low = static_cast<uint8_t>(word & LOW_BYTE);
            pc::far_copy_out(area.far_next, &low, 1);
            area.far_next = pc::far_advance(area.far_next, 1);
            area.far_room = 0;
            stored += 1;
        }
    }
    return stored >= byte_count;
}

}  // namespace

bool read_block(data_area& area, uint16_t byte_count, bool word_input) {
    if (area.far) {
        return read_far_block(area, byte_count);
    }
    const uint16_t data_port = channel_registers().data;
    const uint16_t words = words_of(byte_count);
    const size_t room = room_in(area);
    const uint16_t whole_words = words < room / 2 ? words : static_cast<uint16_t>(room / 2);

    if (word_input) {
        for (uint16_t i = 0; i < whole_words; ++i) {
            pc::store_le16(area.next + 2 * i, pc::port_in16(data_port));
        }
    } else if (whole_words > 0) {
        input_words(whole_words, as_words(area.next));
    }
    for (uint16_t i = whole_words; i < words; ++i) {
        const uint16_t word = pc::port_in16(data_port);
        const size_t offset = 2 * static_cast<size_t>(i);
        if (offset < room) {
            // One byte of room left: keep the word's low byte.
            area.next[offset] = static_cast<uint8_t>(word & LOW_BYTE);
        }
    }
    move_on(area, words);
    return byte_count <= room;
}

bool write_block(data_area& area, uint16_t byte_count) {
    const uint16_t data_port = channel_registers().data;
    const uint16_t words = words_of(byte_count);
    const size_t room = room_in(area);
    for (uint16_t i = 0; i < words; ++i) {
        const size_t offset = 2 * static_cast<size_t>(i);
        uint16_t word = 0;
        if (offset < room) {
            word = area.next[offset];
        }
        if (offset + 1 < room && offset + 1 < byte_count) {
            word |= static_cast<uint16_t>(area.next[offset + 1] << BYTE_BITS);
        }
        pc::port_out16(data_port, word);
    }
    move_on(area, words);
    return byte_count <= room;
}

}  // namespace atapi
