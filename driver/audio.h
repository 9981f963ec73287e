// CD audio through the driver: PLAY AUDIO, STOP AUDIO and RESUME AUDIO, the
// audio IOCTLs (the disc's tracks, the Q channel, the catalog number, the
// audio status, volume and routing) and the busy bit while a play runs.
// Each answer is a status word; the IOCTL answers fill the control block.
#pragma once

#include <cstdint>

#include "driver/commands.h"

namespace driver {

uint16_t handle_play_audio(request_copy& request);
uint16_t handle_stop_audio(request_copy& request);
uint16_t handle_resume_audio(request_copy& request);

// STATUS_BUSY while the current unit's drive plays audio, else 0. Asks the
// drive only while a play the driver started may still run.
uint16_t audio_busy();

// IOCTL input answers on the control block.
uint16_t audio_channel_info(uint8_t* block);
uint16_t audio_disk_info(uint8_t* block);
uint16_t audio_track_info(uint8_t* block);
uint16_t audio_q_channel(uint8_t* block);
uint16_t audio_upc(uint8_t* block);
uint16_t audio_status_info(uint8_t* block);
// IOCTL output: volume and routing.
uint16_t audio_channel_control(uint8_t* block);

// Packet commands of audio whose replies land in the library's buffer:
// the outcome of run_drive_command.
uint16_t run_audio_packet(const uint8_t* packet, uint32_t expected_bytes);

}  // namespace driver
