// What the emulated drive (atapi_drive.cpp) asks of its audio disc
// (audio_disc.cpp). Not for the programs or the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc_host::detail {

// How the drive answers an audio or table-of-contents packet.
enum class audio_answer_kind : uint8_t {
    not_audio,  // some other command: the drive's own table runs it
    reply,      // data in: reply, at most allocation bytes
    complete,   // no data, good status
    check,      // CHECK CONDITION with the sense below
    take_data,  // data out of data_length bytes (MODE SELECT (10))
};

struct audio_answer {
    audio_answer_kind kind = audio_answer_kind::not_audio;
    std::vector<uint8_t> reply;
    size_t allocation = 0;
    uint8_t sense_key = 0;
    uint8_t sense_code = 0;
    size_t data_length = 0;
};

// Runs the packet when it is one of the disc's commands. readable: a disc
// lies in the closed tray.
audio_answer run_audio_packet(const uint8_t* packet, bool readable);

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
