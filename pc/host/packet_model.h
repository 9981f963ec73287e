// What the emulated drive's two halves ask of each other: the ATA register
// machine (atapi_drive.cpp), which moves the packet and its data through
// the task file, and the packet command set (packet_commands.cpp), which
// decides what a packet does. Not for the programs or the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc_host::detail {

constexpr size_t PACKET_BYTES = 12;

// -------------------------- the register machine's side (atapi_drive.cpp)

// The command ends with data in: reply, at most allocation bytes of it.
void packet_reply(std::vector<uint8_t> reply, size_t allocation);
// The command takes length bytes of data out; packet_data_arrived runs
// when the last of them has arrived.
void packet_take_data(size_t length);
// The command ends with good status and no data.
void packet_complete();
// The command ends with CHECK CONDITION; Error carries the sense key (the
// command set keeps the whole sense for REQUEST SENSE).
void packet_check_condition(uint8_t sense_key);

// ----------------------------- the command set's side (packet_commands.cpp)

// A whole packet has arrived: the last command's sense is dropped unless
// this one reports it. Runs before the phase after the packet is chosen.
void begin_packet_command(const uint8_t* packet);
// Runs the packet: its table row's checks first, then its handler, which
// ends the command through one of the four calls above.
void run_packet_command(const uint8_t* packet);
// A data-out command's data has all arrived.
void packet_data_arrived(const uint8_t* packet, const std::vector<uint8_t>& data);
// The seek a READ makes before its first block; 0 for other commands.
uint32_t packet_seek_ms(const uint8_t* packet);

// Power-on: tray closed and unlocked, no sense, no change of disc to report.
void reset_packet_command_state();
// The other emulated drive's tray, lock and sense become the current ones
// (with swap_drive_model).
void swap_packet_command_state();

// ------------------------------- what the drive says of itself (drive_identity.cpp)

// INQUIRY's standard data; odd: one vendor-specific byte more (37 bytes).
std::vector<uint8_t> inquiry_data(bool odd);
// IDENTIFY PACKET DEVICE's 256 words, low byte first.
std::vector<uint8_t> identify_block();

}  // namespace pc_host::detail
