// PLAY AUDIO, STOP AUDIO, RESUME AUDIO and the audio status: the drive plays
// on its own; the unit remembers the play so that a STOP pauses it, a second
// STOP forgets it and RESUME goes on where the STOP paused it.
#include "atapi/audio.h"
#include "driver/audio.h"
#include "driver/drive.h"
#include "driver/units.h"
#include "pc/byte_order.h"

namespace driver {

namespace {

// Audio Status Info's fields.
constexpr size_t BLOCK_STATUS = 1;
constexpr size_t BLOCK_START = 3;
constexpr size_t BLOCK_END = 7;

// The last sector an MSF address reaches (255:59:74).
constexpr uint32_t LAST_MSF_SECTOR =
    dosabi::frames_of(255, 59, 74) - dosabi::RED_BOOK_LEAD_IN_FRAMES;

// READ SUB-CHANNEL's current position: the block the drive plays.
bool play_position(uint32_t* sector, uint8_t* audio_status) {
    uint8_t packet[PACKET_BYTES];
    atapi::fill_read_sub_channel(packet, atapi::SUB_CHANNEL_POSITION,
                                 atapi::SUB_CHANNEL_POSITION_BYTES);
    if (drive_failed(run_audio_packet(packet, atapi::SUB_CHANNEL_POSITION_BYTES))) {
        return false;
    }
    atapi::sub_channel_position position{};
    atapi::decode_sub_channel_position(drive_reply(), atapi::SUB_CHANNEL_POSITION_BYTES, &position);
    *sector = atapi::lba_of_msf(position.absolute);
    *audio_status = position.audio_status;
    return true;
}

// Whether the drive still plays the unit's play; a play seen ended is
// forgotten as running.
bool still_playing() {
    audio_play& play = current_unit().play;
    if (!play.active) {
        return false;
    }
    uint32_t sector = 0;
    uint8_t status = 0;
    if (!play_position(&sector, &status) || status != atapi::AUDIO_STATUS_PLAYING) {
        play.active = false;
    }
    return play.active;
}

uint16_t simple_packet(void (*fill)(uint8_t*)) {
    uint8_t packet[PACKET_BYTES];
    fill(packet);
    return run_audio_packet(packet, 0);
}

void fill_pause(uint8_t* packet) {
    atapi::fill_pause_resume(packet, false);
}

void fill_resume(uint8_t* packet) {
    atapi::fill_pause_resume(packet, true);
}

}  // namespace

uint16_t handle_play_audio(request_copy& request) {
    const dosabi::play_request& play = request.play;
    uint32_t start = 0;
    if (!sector_of(play.addressing_mode, play.start_sector, &start) || start > LAST_MSF_SECTOR ||
        play.sector_count > LAST_MSF_SECTOR - start) {
        return dosabi::error_status(
            dosabi::ERROR_SECTOR_NOT_FOUND);  // no place an MSF address names
    }
    const uint32_t end = start + play.sector_count;
    uint8_t packet[PACKET_BYTES];
    atapi::fill_play_audio_msf(packet, atapi::msf_of_lba(start), atapi::msf_of_lba(end));
    const uint16_t outcome = run_audio_packet(packet, 0);
    if (!drive_failed(outcome)) {
        current_unit().play = {start, end, false, play.sector_count != 0};
    }
    return status_of(outcome);
}

uint16_t handle_stop_audio(request_copy&) {
    audio_play& play = current_unit().play;
    if (still_playing()) {
        uint32_t sector = 0;
        uint8_t status = 0;
        const bool known = play_position(&sector, &status);
        const uint16_t outcome = simple_packet(fill_pause);
        if (!drive_failed(outcome)) {
            play.start = known ? sector : play.start;
            play.paused = true;
            play.active = false;
        }
        return status_of(outcome);
    }
    // Nothing plays: a second STOP ends the pause and forgets the play.
    const uint16_t outcome = simple_packet(atapi::fill_stop_play_scan);
    if (!drive_failed(outcome)) {
        play = audio_play{};
    }
    return status_of(outcome);
}

uint16_t handle_resume_audio(request_copy&) {
    audio_play& play = current_unit().play;
    if (!play.paused) {
        return dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE);  // no STOP paused a play
    }
    const uint16_t outcome = simple_packet(fill_resume);
    if (!drive_failed(outcome)) {
        play.paused = false;
        play.active = true;
    }
    return status_of(outcome);
}

uint16_t audio_busy() {
    return still_playing() ? dosabi::STATUS_BUSY : 0;
}

uint16_t audio_status_info(uint8_t* block) {
    still_playing();
    const audio_play& play = current_unit().play;
    pc::store_le16(block + BLOCK_STATUS, play.paused ? dosabi::AUDIO_STATUS_PAUSED : 0);
    // No play to go on with: both locations 0.
    const bool known = play.end != 0;
    pc::store_le32(block + BLOCK_START,
                   known ? address_of(dosabi::ADDRESSING_RED_BOOK, play.start) : 0);
    pc::store_le32(block + BLOCK_END,
                   known ? address_of(dosabi::ADDRESSING_RED_BOOK, play.end) : 0);
    return dosabi::STATUS_DONE;
}

}  // namespace driver
