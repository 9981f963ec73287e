// The emulated drive's disc as tracks: a data track (the ISO image or the
// pattern medium) and audio tracks of given lengths, the table of contents
// the drive reports, its play of audio and its volume. For tests and the
// machine's start-up; the programs see only the drive's packet commands.
//
//   PC_CDROM_TRACKS  the tracks in order, separated by commas: "data" (the
//                    disc's sectors, first track only) and "audio:M:SS" or
//                    "audio:SECONDS", e.g. data,audio:3:20,audio:45
//                    (default: one data track)
//   PC_CDROM_UPC     the disc's catalog number, 13 digits (default: none)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc_host {

struct cdrom_track {
    bool audio;
    uint32_t sectors;  // of an audio track; a data track has the disc's sectors
};

// Takes the text of PC_CDROM_TRACKS; false with a one-line message naming
// the setting when it is malformed. Stops any play.
bool set_cdrom_tracks(const std::string& text, std::string* error);
// Back to one data track and no catalog number.
void clear_cdrom_tracks();
// 13 digits, or the empty text for none.
bool set_cdrom_catalog(const std::string& digits, std::string* error);

// The tracks as laid out: the first block of each, and the lead-out.
struct cdrom_track_layout {
    bool audio;
    uint32_t first_lba;
    uint32_t sectors;
};
std::vector<cdrom_track_layout> cdrom_track_layouts();
uint32_t cdrom_lead_out_lba();

// What the drive plays: the audio status READ SUB-CHANNEL would give now
// (without using up a one-time status), and the block it plays.
uint8_t cdrom_audio_status_now();
uint32_t cdrom_play_position();

// The volume and routing of the four output ports (audio control page).
struct cdrom_output_port {
    uint8_t channels;
    uint8_t volume;
};
std::vector<cdrom_output_port> cdrom_output_ports();

}  // namespace pc_host
