// The command record the device operations fill and the engine executes,
// its option bits, the command codes and the library's data buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace atapi {

// ---------------------------------------------------------- command codes

constexpr uint8_t ATA_DEVICE_RESET = 0x08;
constexpr uint8_t ATA_PACKET = 0xA0;  // selects the packet protocol
constexpr uint8_t ATA_IDENTIFY_PACKET_DEVICE = 0xA1;

constexpr uint16_t IDENTIFY_WORDS = 256;  // one identification block

// The byte count limit every packet command offers the device.
constexpr uint16_t DEFAULT_BYTE_COUNT_LIMIT = 2648;  // 0x0A58

constexpr size_t PACKET_SIZE = 12;
constexpr size_t PACKET_WORDS = PACKET_SIZE / 2;

// The library's data buffer: every data area the engine fills or sends from.
// A program that moves its bulk data elsewhere (the driver, into DOS memory
// with FAR_INPUT) builds the library with a smaller one, to stay small in
// memory; it must hold the 56 bytes the INQUIRY decode reads.
#ifdef ZK_ATAPI_DATA_BUFFER_SIZE
constexpr size_t DATA_BUFFER_SIZE = ZK_ATAPI_DATA_BUFFER_SIZE;
#else
constexpr size_t DATA_BUFFER_SIZE = 26496;
#endif

// ------------------------------------------------------------ flag bits

constexpr uint16_t WAIT_DRDY = 0x0001;   // wait for DRDY up to the time-out
constexpr uint16_t REWIND_IN = 0x0010;   // every data-in block from data_in again
constexpr uint16_t WORD_INPUT = 0x0020;  // one port input per word, not a string input
// Data-in blocks go to conventional memory at data_in_far (a real-mode
// segment:offset, as DOS hands a driver its transfer address), at most
// data_in_far_length bytes, instead of to data_in. Always string input.
constexpr uint16_t FAR_INPUT = 0x0040;
constexpr uint16_t TRACE = 0x8000;  // trace lines on standard output

// A build whose commands may not print (the driver: DOS cannot be called
// while it answers a request) leaves the trace lines out, and with them
// every call to standard output.
#ifdef ZK_ATAPI_NO_TRACE_LINES
constexpr bool TRACE_LINES = false;
#else
constexpr bool TRACE_LINES = true;
#endif

// Features bit 0 of a packet command: ask for a DMA transfer.
constexpr uint8_t FEATURES_DMA = 0x01;

// One command: register values, data areas, the packet and the time-out.
struct ata_command {
    uint8_t features;
    uint8_t sector_count;   // task-file commands only
    uint8_t sector_number;  // task-file commands only
    uint16_t cylinder;      // packet commands: the byte count limit
    uint8_t drive_head;
    uint8_t command;           // ATA_PACKET: packet protocol; anything else: task file
    uint8_t* data_in;          // where data from the device goes
    uint32_t data_in_length;   // the bytes there that may be filled
    uint32_t bytes_in;         // set by the engine
    uint8_t* data_out;         // where data for the device comes from
    uint32_t data_out_length;  // the bytes there that may be sent
    uint32_t bytes_out;        // set by the engine
    uint8_t packet[PACKET_SIZE];
    // Milliseconds, for every wait of the command and for a packet command
    // as a whole; above LONGEST_TIME_LIMIT_MS (engine.h, about 24.8 days) it
    // is cut to that.
    uint32_t timeout;
    uint32_t elapsed;  // set by the engine: packet sent to the latest phase, ms, counted in full
    uint16_t flags;
    uint32_t data_in_far;         // with FAR_INPUT: segment x 10000h + offset
    uint32_t data_in_far_length;  // with FAR_INPUT: the room there, bytes
};

}  // namespace atapi
