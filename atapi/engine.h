// The command engine: one command record executed on the bound channel,
// through the ATA task-file protocol or the ATAPI packet protocol.
#pragma once

#include <cstdint>

#include "atapi/command.h"

namespace atapi {

// ------------------------------------------------ results of issue_command

constexpr uint16_t RESULT_OK = 0x0000;
constexpr uint16_t ERR_NOT_READY = 0xFF01;     // no DRDY and no signature byte, nothing written
constexpr uint16_t ERR_BUSY_TIMEOUT = 0xFF02;  // task file: BSY still set at the limit
constexpr uint16_t ERR_DRQ_TIMEOUT = 0xFF03;   // no DRQ for the data or the packet
// Packet command: no phase recognised, or a data phase that announced no
// bytes, within the time limit.
constexpr uint16_t ERR_PHASE_TIMEOUT = 0xFF04;
constexpr uint16_t ERR_IRQ_TIMEOUT = 0xFF05;  // packet on line 14/15: no interrupt
// A data block ran past the end of the data area: what fitted is stored,
// the rest was taken from (or padded to) the device, the command was run to
// its end, and this is its result.
constexpr uint16_t ERR_DATA_OVERRUN = 0xFF06;
// The library is bound to no channel (never set up, or set up with a
// channel index the adapter table has no row for). No port was touched.
constexpr uint16_t ERR_NO_CHANNEL = 0xFF07;
// Packet command: the device kept the command going past the time limit.
// Every data phase is followed by a look at the time since the packet was
// sent (the record's elapsed, on the running count, so this holds for every
// limit at any hour); once it has passed the limit the command
// ends here and the device is left in it, for the caller to reset. A device
// that offers one block again and again, or blocks without end, thus cannot
// hold the engine for ever. A completion that comes late is no failure.
// This code takes precedence over ERR_DATA_OVERRUN, which stands only for
// a command that ran to its end; bytes_in and bytes_out still show what the
// device announced, past the data area's end included.
constexpr uint16_t ERR_COMMAND_TIMEOUT = 0xFF08;
// Any other result is the device's Error register x 256 + its Status.

// True for the library's own failure codes, as against a device's answer.
constexpr bool is_library_failure(uint16_t result) {
    return result >= ERR_NOT_READY && result <= ERR_COMMAND_TIMEOUT;
}

// ---------------------------------------------------- results of the waits

// An interrupt wait or a poll: the condition came, or the time limit passed.
enum class wait_result : uint16_t {
    done = 0,
    timed_out = 1,
};
constexpr wait_result WAIT_DONE = wait_result::done;
constexpr wait_result WAIT_TIMED_OUT = wait_result::timed_out;

// The packet phase wait_phase found. No phase yet is what a single look at
// the registers may show while the wait goes on; wait_phase itself never
// returns it.
enum class phase_result : uint16_t {
    none_yet = 0,
    timed_out = 1,
    data_in = 10,
    data_out = 11,
    complete = 12,
};
constexpr phase_result PHASE_TIMED_OUT = phase_result::timed_out;
constexpr phase_result PHASE_DATA_IN = phase_result::data_in;
constexpr phase_result PHASE_DATA_OUT = phase_result::data_out;
constexpr phase_result PHASE_COMPLETE = phase_result::complete;

// Status x 256 + Interrupt Reason, masked to DRQ, IO and CoD, per phase.
constexpr uint16_t PHASE_BITS = 0x0803;
constexpr uint16_t PHASE_BITS_DATA_IN = 0x0802;
constexpr uint16_t PHASE_BITS_DATA_OUT = 0x0800;
constexpr uint16_t PHASE_BITS_COMPLETE = 0x0003;

// --------------------------------------------------- interrupt controllers

constexpr uint16_t PIC_MASTER_COMMAND_PORT = 0x20;
constexpr uint16_t PIC_SLAVE_COMMAND_PORT = 0xA0;
constexpr uint16_t PIC_SLAVE_MASK_PORT = 0xA1;
constexpr uint8_t PIC_END_OF_INTERRUPT = 0x20;  // non-specific EOI
constexpr uint8_t VECTOR_IRQ_14 = 0x76;
constexpr uint8_t VECTOR_IRQ_15 = 0x77;
constexpr uint8_t SLAVE_MASK_IRQ_14 = 0x40;
constexpr uint8_t SLAVE_MASK_IRQ_15 = 0x80;

// Executes the record on the bound channel and device. Writes bytes_in,
// bytes_out and elapsed of the record and nothing else in it.
//
// Data areas: data_in holds data_in_length bytes and data_out
// data_out_length, as the caller says (init_channel gives the whole data
// buffer); an area inside the data buffer ends at the buffer's end at the
// latest. A block whose last byte is odd moves its last, partly filled word
// too; bytes_in and bytes_out count the bytes the device announced.
uint16_t issue_command(ata_command& record);

// The longest time limit a wait keeps to, about 24.8 days. The waits measure
// on the running count, whose differences are right modulo 2^32 ms; a limit
// this far below 2^32 is passed by a measure that grows in steps of any
// size a clock takes, so its wait ends; a longer time-out is cut to this.
constexpr uint32_t LONGEST_TIME_LIMIT_MS = 0x7FFFFFFF;

// The time limit of every wait, in milliseconds; issue_command sets it from
// the record's timeout (at most LONGEST_TIME_LIMIT_MS).
void set_time_limit(uint32_t milliseconds);

// What a status wait hands back, as SeaBIOS's await_ide does: the Status
// that ended it (FLOATING_STATUS when it read no port), so that the caller
// need not read the register again, and above it a mark when the time limit
// passed first. One 16-bit value, so that it comes back in a register: a
// struct would come back through memory, which costs the driver's resident
// code about 190 bytes at the waits and their callers.
enum class status_wait : uint16_t {};
// The same for the phase wait: the phase above the Status it read last.
enum class phase_wait : uint16_t {};

constexpr uint16_t WAIT_STATUS_BITS = 0x00FF;     // Status, in both
constexpr uint16_t WAIT_TIMED_OUT_MARK = 0x0100;  // a status wait's mark of the time limit
constexpr unsigned WAIT_OUTCOME_SHIFT = 8;        // the phase wait's phase

constexpr status_wait status_in_time(uint8_t status) {
    return static_cast<status_wait>(status);
}
constexpr status_wait status_timed_out(uint8_t status) {
    return static_cast<status_wait>(WAIT_TIMED_OUT_MARK | status);
}
constexpr phase_wait phase_wait_of(phase_result phase, uint8_t status) {
    return static_cast<phase_wait>((static_cast<uint16_t>(phase) << WAIT_OUTCOME_SHIFT) | status);
}
constexpr bool timed_out(status_wait wait) {
    return (static_cast<uint16_t>(wait) & WAIT_TIMED_OUT_MARK) != 0;
}
constexpr phase_result phase_of(phase_wait wait) {
    return static_cast<phase_result>(static_cast<uint16_t>(wait) >> WAIT_OUTCOME_SHIFT);
}
constexpr uint8_t status_of(status_wait wait) {
    return static_cast<uint8_t>(static_cast<uint16_t>(wait) & WAIT_STATUS_BITS);
}
constexpr uint8_t status_of(phase_wait wait) {
    return static_cast<uint8_t>(static_cast<uint16_t>(wait) & WAIT_STATUS_BITS);
}

// Status waits, each for one condition of Status: DRDY set, BSY clear, DRQ
// set. A wait ends in time when the condition holds, or at once when Status
// shows ERR with BSY clear before it does: the device has ended the command
// (an ATA disk aborts a packet command so), and what the wait waited for
// will not come; waiting out the limit would only cost time. The caller
// tells the two apart by the Status handed back. Like wait_phase, wait_irq
// and input_words they touch no port while the library is bound to no
// channel, and end at once (timed out, FLOATING_STATUS).
status_wait wait_drdy();
status_wait wait_not_busy();
status_wait wait_drq();

// The next packet phase (PHASE_DATA_IN, PHASE_DATA_OUT, PHASE_COMPLETE), or
// PHASE_TIMED_OUT. Status with ERR and BSY clear ends it at once: the phase
// the registers show, else PHASE_COMPLETE (the command ended in error).
phase_wait wait_phase();

// Waits for the channel's interrupt (line 14 or 15) with irq_handler
// installed. Inside a packet command the command holds vector and line from
// its start to its end; a wait on its own installs them itself and puts them
// back on both outcomes. On a channel without a line it returns
// WAIT_TIMED_OUT at once.
wait_result wait_irq();

// The interrupt routine's body: marks the interrupt arrived and ends it at
// both controllers. Reads no device register.
void irq_handler();

// count words from the Data register: pairs of them through one repeated
// 32-bit string input, an odd last word through the 16-bit one.
void input_words(uint16_t count, uint16_t* destination);

}  // namespace atapi
