// The drive's side of the driver: packet commands through the atapi
// library, with the drive's sense data turned into the interface's error
// codes, a change of disc noticed and the command tried once more.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/pc.h"

namespace driver {

// Packet operation codes the driver sends beside those of atapi/device.h.
constexpr uint8_t PACKET_START_STOP_UNIT = 0x1B;
constexpr uint8_t PACKET_PREVENT_ALLOW = 0x1E;
constexpr uint8_t PACKET_READ_CAPACITY = 0x25;
constexpr uint8_t PACKET_READ_10 = 0x28;

constexpr size_t PACKET_BYTES = 12;

// What a drive command came to: DRIVE_OK, or one of the interface's error
// codes (dosabi/device_request.h) in the low byte with DRIVE_FAILED.
constexpr uint16_t DRIVE_OK = 0;
constexpr uint16_t DRIVE_FAILED = 0x8000;

constexpr bool drive_failed(uint16_t outcome) {
    return (outcome & DRIVE_FAILED) != 0;
}
constexpr uint8_t drive_error_code(uint16_t outcome) {
    return static_cast<uint8_t>(outcome & 0xFF);
}

// Where the data a command brings goes.
enum class reply_place : uint8_t {
    library_buffer = 0,  // the library's data buffer, at most its size (drive_reply);
                         // a command made with {} replies there
    dos_memory,          // far_length bytes of DOS memory at far_data
};

// A packet command and where its data goes. data_out_length bytes at
// data_out (at most the data buffer's size) go to the drive in a data-out
// phase.
struct drive_command {
    uint8_t packet[PACKET_BYTES];
    reply_place reply;
    pc::far_address far_data;  // reply_place::dos_memory only
    uint32_t far_length;       // reply_place::dos_memory only
    uint32_t expected_bytes;   // the data the command must bring, 0 for none
    const uint8_t* data_out;
    uint16_t data_out_length;
};

// Runs the command. A UNIT ATTENTION (the disc changed) marks the medium
// changed and runs the command once more; a second one gives "invalid disk
// change". NOT READY with "becoming ready" (02/04/01, a disc spinning up)
// runs it again until it goes or COMMAND_TIMEOUT_MS have passed since the
// first try, then gives "not ready". A drive that does not answer is reset
// and gives "not ready".
uint16_t run_drive_command(const drive_command& command);

// A command that moves no data: its operation code, and bits set in the
// packet's byte at bits_at (none: bits 0).
uint16_t run_no_data_command(uint8_t operation, size_t bits_at, uint8_t bits);
// TEST UNIT READY.
uint16_t test_unit_ready();

// The medium-changed mark: set by every UNIT ATTENTION, taken (and
// cleared) by the media-changed question.
bool take_media_changed();
void mark_media_changed();

// The library's data buffer, where replies to reply_place::library_buffer land.
const uint8_t* drive_reply();

// Big-endian fields of packets and replies.
void put_big_endian(uint8_t* bytes, uint32_t value, size_t count);
uint32_t big_endian(const uint8_t* bytes, size_t count);

}  // namespace driver
