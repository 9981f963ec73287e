// What the emulated drive's command table (packet_commands.cpp) and its
// register machine (atapi_drive.cpp) ask of its audio disc (audio_disc.cpp).
// Not for the programs or the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc_host::detail {

// How a command of the disc ends.
enum class audio_answer_kind : uint8_t {
    complete,  // no data, good status
    reply,     // data in: reply, at most allocation bytes
    check,     // CHECK CONDITION with the sense below
};

struct audio_answer {
    audio_answer_kind kind = audio_answer_kind::complete;
    std::vector<uint8_t> reply;
    size_t allocation = 0;
    uint8_t sense_key = 0;
    uint8_t sense_code = 0;
};

// The disc's commands, each on its whole packet. The drive's command table
// has checked its rules first: all but MODE SENSE (10) run only with a disc
// in the closed tray.
audio_answer read_toc(const uint8_t* packet);
audio_answer read_sub_channel(const uint8_t* packet);
audio_answer play_audio_msf(const uint8_t* packet);
audio_answer play_audio_10(const uint8_t* packet);
audio_answer pause_resume(const uint8_t* packet);
audio_answer stop_play_scan(const uint8_t* packet);
audio_answer mode_sense_10(const uint8_t* packet);

// MODE SELECT (10)'s parameter list has arrived: an audio control page in
// it sets the ports. Other pages are taken as before, without effect.
void take_mode_select_data(const std::vector<uint8_t>& data);

// True when a read of count blocks from lba touches a block that is not
// on the data track (an audio track, or past the data on an audio disc).
bool read_leaves_data_track(uint32_t lba, uint32_t count);
// The last block's address READ CAPACITY reports.
uint32_t last_disc_lba();

// The disc left the drive or a new one came: any play ends.
void stop_audio_play();

void reset_audio_disc();
// The other drive's disc becomes the current one (drive_pair.cpp).
void swap_audio_disc();
// The tracks and catalog number of prefix_TRACKS and prefix_UPC.
bool configure_audio_disc_from_environment(const std::string& prefix, std::string* error);

}  // namespace pc_host::detail
