// The disc as ZKPLAY sees it through the audio IOCTLs: its tracks, where
// each starts and whether it holds audio.
#pragma once

#include <cstdint>

namespace zkplay {

constexpr uint8_t MOST_TRACKS = 99;

struct track_info {
    uint32_t start;  // HSG sector
    bool audio;
};

struct disc_info {
    uint8_t first;
    uint8_t last;
    uint32_t lead_out;                   // HSG sector
    track_info tracks[MOST_TRACKS + 1];  // by track number; 0 unused
};

// Reads the table of contents (audio disk info, then track info for each
// track); the status word of the first request that failed, or 0.
uint16_t read_disc(uint16_t drive, disc_info* disc);

// The first sector of the track after this one (the lead-out after the last).
uint32_t track_end(const disc_info& disc, uint8_t track);

// An HSG sector of a Red Book address (00:00:00 to 00:01:74 give 0).
uint32_t sector_of_red_book(uint32_t address);

}  // namespace zkplay
