// What the engine's source files share; not for callers of the library.
#pragma once

#include <cstdint>

#include "atapi/command.h"
#include "atapi/engine.h"

namespace atapi {

// The halves of a 16-bit word: the low byte is the first on the bus.
constexpr unsigned BYTE_BITS = 8;
constexpr uint16_t LOW_BYTE = 0x00FF;

// The time limit set_time_limit keeps for every wait of a command.
uint32_t current_time_limit();

// The one poll loop of the waits: marks the status-wait clock, then asks
// look() until it reports the condition (true) or the time limit has
// passed (more than the limit since the mark: the one place that decides a
// time-out, so every wait gives up at the same moment). look runs at least once, so a condition
// that holds at once is found even with a limit of 0. One loop for every wait, out of line, keeps
// the driver's resident code small.
wait_result poll_until(bool (*look)());

// The interrupt line of a packet command (irq.cpp). hold_interrupt_line
// installs irq_handler on the line's vector and opens the line at the slave
// controller, so a request the device raises between two waits reaches the
// handler and the next wait_irq finds it; release_interrupt_line puts the
// vector and the mask byte back as they were. On a channel without a line
// (or while held, or not held) they do nothing. forget_interrupt drops an
// interrupt that came before the action whose interrupt is to be awaited.
void hold_interrupt_line();
void release_interrupt_line();
void forget_interrupt();

// The byte count a data phase announces (Byte Count Low, then High). A
// device with DRQ set announces at least one byte; a 0 would have the
// engine go round the same phase for ever, so it is read again until it
// shows a count or the time limit passes (WAIT_TIMED_OUT).
wait_result wait_byte_count(uint16_t& byte_count);

// One data area of a command: where the next block goes (or comes from),
// its start for REWIND_IN, and one past its last usable byte.
// A far area (far set) lies in conventional memory instead: far_next is
// where the next block goes, far_room the bytes left there.
struct data_area {
    uint8_t* start;
    uint8_t* next;
    uint8_t* limit;
    bool far;
    uint32_t far_next;
    uint32_t far_room;
};

// The area of length bytes from start. An area that starts in the data
// buffer ends at the buffer's end at the latest, whatever its length says.
data_area data_area_from(uint8_t* start, uint32_t length);

// Where a command's data-in blocks go: the far area of FAR_INPUT, else the
// area from data_in.
data_area input_area_of(const ata_command& record);

// Moves one block of byte_count bytes from the Data register into the
// area at its next byte, the last partly filled word included. Bytes past
// the area's limit are read and dropped. With word_input, one port input per
// word, else one string input. The area's next byte moves on past the
// block (to the limit at most). False when bytes were dropped.
bool read_block(data_area& area, uint16_t byte_count, bool word_input);

// Writes one block of byte_count bytes from the area to the Data register,
// one output per word, the last partly filled word included with a zero
// pad byte. Past the area's limit zero words are sent. False when the area
// ran out.
bool write_block(data_area& area, uint16_t byte_count);

}  // namespace atapi
