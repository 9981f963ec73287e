// The packet commands of CD audio and the table of contents: READ TOC,
// READ SUB-CHANNEL, PLAY AUDIO MSF, PAUSE/RESUME, STOP PLAY/SCAN and MODE
// SENSE/SELECT (10) of the audio control page. Each fill_ function writes
// one packet; the decode_ functions read the drive's reply; the issuing
// functions run the packet on the bound channel with the library's buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace atapi {

constexpr uint8_t SCSI_READ_SUB_CHANNEL = 0x42;
constexpr uint8_t SCSI_READ_TOC = 0x43;
constexpr uint8_t SCSI_PLAY_AUDIO_10 = 0x45;
constexpr uint8_t SCSI_PLAY_AUDIO_MSF = 0x47;
constexpr uint8_t SCSI_PAUSE_RESUME = 0x4B;
constexpr uint8_t SCSI_STOP_PLAY_SCAN = 0x4E;
constexpr uint8_t SCSI_MODE_SELECT_10 = 0x55;
constexpr uint8_t SCSI_MODE_SENSE_10 = 0x5A;

// A place on the disc as minute, second and frame (75 frames a second);
// logical block 0 lies at 00:02:00.
struct msf_address {
    uint8_t minute;
    uint8_t second;
    uint8_t frame;
};
constexpr uint32_t MSF_FRAMES_PER_SECOND = 75;
constexpr uint32_t MSF_SECONDS_PER_MINUTE = 60;
constexpr uint32_t MSF_LEAD_IN_FRAMES = 150;
msf_address msf_of_lba(uint32_t lba);
// The block of an address at or past 00:02:00.
uint32_t lba_of_msf(const msf_address& address);

// ------------------------------------------------------------ READ TOC

// The lead-out's track number in the table of contents.
constexpr uint8_t TOC_LEAD_OUT_TRACK = 0xAA;
// The control nibble's data bit: a data track, not audio.
constexpr uint8_t CONTROL_DATA_TRACK = 0x04;
constexpr size_t TOC_HEADER_BYTES = 4;
constexpr size_t TOC_ENTRY_BYTES = 8;
// 99 tracks and the lead-out: the longest table a disc has.
constexpr size_t TOC_LONGEST_REPLY = TOC_HEADER_BYTES + 100 * TOC_ENTRY_BYTES;

struct toc_entry {
    uint8_t control;  // the low nibble of byte 1: CONTROL_DATA_TRACK and others
    uint8_t track;    // 1-99, or TOC_LEAD_OUT_TRACK
    msf_address start;
};

// READ TOC, format 0, addresses in MSF, from first_track on.
void fill_read_toc(uint8_t* packet, uint8_t first_track, uint16_t allocation);
// The first and last track numbers of the reply's header.
void decode_toc_header(const uint8_t* reply, uint8_t* first_track, uint8_t* last_track);
// The reply's index-th entry (0 is the first after the header); false when
// the reply of reply_bytes holds no such entry.
bool decode_toc_entry(const uint8_t* reply, size_t reply_bytes, size_t index, toc_entry* entry);

// ---------------------------------------------------- READ SUB-CHANNEL

// Audio status of the sub-channel header.
constexpr uint8_t AUDIO_STATUS_UNSUPPORTED = 0x00;
constexpr uint8_t AUDIO_STATUS_PLAYING = 0x11;
constexpr uint8_t AUDIO_STATUS_PAUSED = 0x12;
constexpr uint8_t AUDIO_STATUS_COMPLETED = 0x13;
constexpr uint8_t AUDIO_STATUS_ERROR = 0x14;
constexpr uint8_t AUDIO_STATUS_NONE = 0x15;

// Data formats.
constexpr uint8_t SUB_CHANNEL_POSITION = 0x01;
constexpr uint8_t SUB_CHANNEL_CATALOG = 0x02;
constexpr size_t SUB_CHANNEL_POSITION_BYTES = 16;
constexpr size_t SUB_CHANNEL_CATALOG_BYTES = 24;
constexpr size_t CATALOG_DIGITS = 13;

struct sub_channel_position {
    uint8_t audio_status;
    uint8_t adr_control;  // ADR in the high nibble, control in the low
    uint8_t track;
    uint8_t index;
    msf_address absolute;
    msf_address relative;  // within the track
};

void fill_read_sub_channel(uint8_t* packet, uint8_t format, uint16_t allocation);
// False when the reply is shorter than the position block.
bool decode_sub_channel_position(const uint8_t* reply, size_t reply_bytes,
                                 sub_channel_position* position);
// The disc's catalog number (UPC/EAN) as 13 ASCII digits; false when the
// drive reports none (MCVal clear) or the reply is short.
bool decode_catalog_number(const uint8_t* reply, size_t reply_bytes, char* digits);

// ---------------------------------------------------------- play, stop

// Plays from start up to (not including) end.
void fill_play_audio_msf(uint8_t* packet, const msf_address& start, const msf_address& end);
void fill_pause_resume(uint8_t* packet, bool resume);
void fill_stop_play_scan(uint8_t* packet);

// ------------------------------------------- audio control page (0Eh)

constexpr uint8_t MODE_PAGE_AUDIO_CONTROL = 0x0E;
constexpr size_t MODE_HEADER_10_BYTES = 8;
constexpr size_t AUDIO_PAGE_BYTES = 16;
constexpr size_t AUDIO_MODE_DATA_BYTES = MODE_HEADER_10_BYTES + AUDIO_PAGE_BYTES;
constexpr size_t AUDIO_PORTS = 4;
// A port's channel selection: bit n routes input channel n to the port.
constexpr uint8_t PORT_CHANNEL_BITS = 0x0F;

struct audio_port {
    uint8_t channels;  // selection bits (PORT_CHANNEL_BITS)
    uint8_t volume;    // 0 off to FFh
};

struct audio_control {
    audio_port ports[AUDIO_PORTS];
};

// MODE SENSE (10) of the current values of the audio control page.
void fill_mode_sense_audio(uint8_t* packet, uint16_t allocation);
// False when the reply holds no audio control page after its header.
bool decode_audio_control(const uint8_t* reply, size_t reply_bytes, audio_control* control);
// MODE SELECT (10) with PF set for a parameter list of AUDIO_MODE_DATA_BYTES,
// and that list (header and page) for the values.
void fill_mode_select_audio(uint8_t* packet);
void encode_audio_control(const audio_control& control, uint8_t* data);

// -------------------------------------------------- on the bound channel

// Each returns the result of issue_command unchanged; replies land in the
// library's data buffer (record.bytes_in long).
uint16_t read_toc(uint8_t first_track, uint32_t timeout_ms);
uint16_t read_sub_channel(uint8_t format, uint32_t timeout_ms);
uint16_t play_audio_msf(const msf_address& start, const msf_address& end, uint32_t timeout_ms);
uint16_t pause_resume(bool resume, uint32_t timeout_ms);
uint16_t stop_play_scan(uint32_t timeout_ms);
uint16_t mode_sense_audio(uint32_t timeout_ms);
uint16_t mode_select_audio(const audio_control& control, uint32_t timeout_ms);

}  // namespace atapi
