// The packets and replies of CD audio and the table of contents, after the
// MMC command set as ATAPI CD-ROM drives take it.
#include "atapi/audio.h"

#include "atapi/channel.h"
#include "atapi/engine.h"
#include "pc/byte_order.h"

namespace atapi {

namespace {

// Packet fields.
constexpr size_t PACKET_OPERATION = 0;
constexpr size_t PACKET_MSF = 1;  // READ TOC and READ SUB-CHANNEL
constexpr uint8_t MSF_BIT = 0x02;
constexpr size_t PACKET_SUB_Q = 2;  // READ SUB-CHANNEL
constexpr uint8_t SUB_Q_BIT = 0x40;
constexpr size_t PACKET_SUB_CHANNEL_FORMAT = 3;
constexpr size_t PACKET_TOC_TRACK = 6;
constexpr size_t PACKET_ALLOCATION = 7;  // two bytes, big-endian
constexpr size_t PACKET_PLAY_START = 3;  // PLAY AUDIO MSF: M, S, F
constexpr size_t PACKET_PLAY_END = 6;
constexpr size_t PACKET_RESUME = 8;  // PAUSE/RESUME
constexpr uint8_t RESUME_BIT = 0x01;
constexpr size_t PACKET_PAGE = 2;  // MODE SENSE (10): page control and code
constexpr uint8_t PAGE_CONTROL_CURRENT = 0x00;
constexpr size_t PACKET_PAGE_FORMAT = 1;  // MODE SELECT (10): PF
constexpr uint8_t PAGE_FORMAT_BIT = 0x10;
constexpr size_t PACKET_PARAMETER_LENGTH = 7;

constexpr uint8_t LOW_NIBBLE = 0x0F;

// Reply fields of READ TOC.
constexpr size_t TOC_FIRST_TRACK = 2;
constexpr size_t TOC_LAST_TRACK = 3;
constexpr size_t ENTRY_CONTROL = 1;
constexpr size_t ENTRY_TRACK = 2;
constexpr size_t ENTRY_ADDRESS = 4;  // 0, M, S, F
constexpr size_t MSF_MINUTE = 1, MSF_SECOND = 2, MSF_FRAME = 3;

// Reply fields of READ SUB-CHANNEL.
constexpr size_t SUB_AUDIO_STATUS = 1;
constexpr size_t SUB_ADR_CONTROL = 5;
constexpr size_t SUB_TRACK = 6;
constexpr size_t SUB_INDEX = 7;
constexpr size_t SUB_ABSOLUTE = 8;
constexpr size_t SUB_RELATIVE = 12;
constexpr size_t CATALOG_VALID = 8;
constexpr uint8_t CATALOG_VALID_BIT = 0x80;
constexpr size_t CATALOG_AT = 9;

// The audio control page: its code byte, its length byte, the port pairs.
constexpr size_t PAGE_CODE = 0;
constexpr uint8_t PAGE_CODE_BITS = 0x3F;
constexpr size_t PAGE_LENGTH = 1;
constexpr size_t PAGE_FLAGS = 2;
constexpr uint8_t PAGE_IMMEDIATE = 0x04;  // play commands end before the play does
constexpr size_t PAGE_PORTS = 8;
constexpr size_t HEADER_BLOCK_DESCRIPTORS = 6;  // two bytes: descriptor bytes after the header

constexpr uint32_t FRAMES_PER_MINUTE = MSF_FRAMES_PER_SECOND * MSF_SECONDS_PER_MINUTE;

void clear(uint8_t* packet) {
    for (size_t i = 0; i < PACKET_SIZE; ++i) {
        packet[i] = 0;
    }
}

void put_allocation(uint8_t* packet, size_t at, uint16_t length) {
    pc::store_be16(packet + at, length);
}

void put_msf(uint8_t* bytes, const msf_address& address) {
    bytes[0] = address.minute;
    bytes[1] = address.second;
    bytes[2] = address.frame;
}

// An address field of four bytes: 0, minute, second, frame.
msf_address msf_field(const uint8_t* field) {
    return {field[MSF_MINUTE], field[MSF_SECOND], field[MSF_FRAME]};
}

uint16_t run(const uint8_t* packet, uint32_t timeout_ms) {
    ata_command& record = command_record();
    for (size_t i = 0; i < PACKET_SIZE; ++i) {
        record.packet[i] = packet[i];
    }
    record.timeout = timeout_ms;
    return issue_command(record);
}

}  // namespace

msf_address msf_of_lba(uint32_t lba) {
    const uint32_t frames = lba + MSF_LEAD_IN_FRAMES;
    return {static_cast<uint8_t>(frames / FRAMES_PER_MINUTE),
            static_cast<uint8_t>(frames / MSF_FRAMES_PER_SECOND % MSF_SECONDS_PER_MINUTE),
            static_cast<uint8_t>(frames % MSF_FRAMES_PER_SECOND)};
}

uint32_t lba_of_msf(const msf_address& address) {
    return address.minute * FRAMES_PER_MINUTE + address.second * MSF_FRAMES_PER_SECOND +
           address.frame - MSF_LEAD_IN_FRAMES;
}

void fill_read_toc(uint8_t* packet, uint8_t first_track, uint16_t allocation) {
    clear(packet);
    packet[PACKET_OPERATION] = SCSI_READ_TOC;
    packet[PACKET_MSF] = MSF_BIT;
    packet[PACKET_TOC_TRACK] = first_track;
    put_allocation(packet, PACKET_ALLOCATION, allocation);
}

void decode_toc_header(const uint8_t* reply, uint8_t* first_track, uint8_t* last_track) {
    *first_track = reply[TOC_FIRST_TRACK];
    *last_track = reply[TOC_LAST_TRACK];
}

bool decode_toc_entry(const uint8_t* reply, size_t reply_bytes, size_t index, toc_entry* entry) {
    const size_t at = TOC_HEADER_BYTES + index * TOC_ENTRY_BYTES;
    if (at + TOC_ENTRY_BYTES > reply_bytes) {
        return false;
    }
    entry->control = reply[at + ENTRY_CONTROL] & LOW_NIBBLE;
    entry->track = reply[at + ENTRY_TRACK];
    entry->start = msf_field(reply + at + ENTRY_ADDRESS);
    return true;
}

void fill_read_sub_channel(uint8_t* packet, uint8_t format, uint16_t allocation) {
    clear(packet);
    packet[PACKET_OPERATION] = SCSI_READ_SUB_CHANNEL;
    packet[PACKET_MSF] = MSF_BIT;
    packet[PACKET_SUB_Q] = SUB_Q_BIT;
    packet[PACKET_SUB_CHANNEL_FORMAT] = format;
    put_allocation(packet, PACKET_ALLOCATION, allocation);
}

bool decode_sub_channel_position(const uint8_t* reply, size_t reply_bytes,
                                 sub_channel_position* position) {
    if (reply_bytes < SUB_CHANNEL_POSITION_BYTES) {
        return false;
    }
    position->audio_status = reply[SUB_AUDIO_STATUS];
    position->adr_control = reply[SUB_ADR_CONTROL];
    position->track = reply[SUB_TRACK];
    position->index = reply[SUB_INDEX];
    position->absolute = msf_field(reply + SUB_ABSOLUTE);
    position->relative = msf_field(reply + SUB_RELATIVE);
    return true;
}

bool decode_catalog_number(const uint8_t* reply, size_t reply_bytes, char* digits) {
    if (reply_bytes < SUB_CHANNEL_CATALOG_BYTES || !(reply[CATALOG_VALID] & CATALOG_VALID_BIT)) {
        return false;
    }
    for (size_t i = 0; i < CATALOG_DIGITS; ++i) {
        digits[i] = static_cast<char>(reply[CATALOG_AT + i]);
    }
    return true;
}

void fill_play_audio_msf(uint8_t* packet, const msf_address& start, const msf_address& end) {
    clear(packet);
    packet[PACKET_OPERATION] = SCSI_PLAY_AUDIO_MSF;
    put_msf(packet + PACKET_PLAY_START, start);
    put_msf(packet + PACKET_PLAY_END, end);
}

void fill_pause_resume(uint8_t* packet, bool resume) {
    clear(packet);
    packet[PACKET_OPERATION] = SCSI_PAUSE_RESUME;
    packet[PACKET_RESUME] = resume ? RESUME_BIT : 0;
}

void fill_stop_play_scan(uint8_t* packet) {
    clear(packet);
    packet[PACKET_OPERATION] = SCSI_STOP_PLAY_SCAN;
}

void fill_mode_sense_audio(uint8_t* packet, uint16_t allocation) {
    clear(packet);
    packet[PACKET_OPERATION] = SCSI_MODE_SENSE_10;
    packet[PACKET_PAGE] = PAGE_CONTROL_CURRENT | MODE_PAGE_AUDIO_CONTROL;
    put_allocation(packet, PACKET_ALLOCATION, allocation);
}

bool decode_audio_control(const uint8_t* reply, size_t reply_bytes, audio_control* control) {
    const size_t descriptors = pc::load_be16(reply + HEADER_BLOCK_DESCRIPTORS);
    const uint8_t* page = reply + MODE_HEADER_10_BYTES + descriptors;
    if (MODE_HEADER_10_BYTES + descriptors + AUDIO_PAGE_BYTES > reply_bytes ||
        (page[PAGE_CODE] & PAGE_CODE_BITS) != MODE_PAGE_AUDIO_CONTROL) {
        return false;
    }
    for (size_t port = 0; port < AUDIO_PORTS; ++port) {
        control->ports[port].channels = page[PAGE_PORTS + 2 * port] & PORT_CHANNEL_BITS;
        control->ports[port].volume = page[PAGE_PORTS + 2 * port + 1];
    }
    return true;
}

void fill_mode_select_audio(uint8_t* packet) {
    clear(packet);
    packet[PACKET_OPERATION] = SCSI_MODE_SELECT_10;
    packet[PACKET_PAGE_FORMAT] = PAGE_FORMAT_BIT;
    put_allocation(packet, PACKET_PARAMETER_LENGTH, AUDIO_MODE_DATA_BYTES);
}

void encode_audio_control(const audio_control& control, uint8_t* data) {
    for (size_t i = 0; i < AUDIO_MODE_DATA_BYTES; ++i) {
        data[i] = 0;
    }
    uint8_t* page = data + MODE_HEADER_10_BYTES;
    page[PAGE_CODE] = MODE_PAGE_AUDIO_CONTROL;
    page[PAGE_LENGTH] = static_cast<uint8_t>(AUDIO_PAGE_BYTES - 2);
    page[PAGE_FLAGS] = PAGE_IMMEDIATE;
    for (size_t port = 0; port < AUDIO_PORTS; ++port) {
        page[PAGE_PORTS + 2 * port] = control.ports[port].channels & PORT_CHANNEL_BITS;
        page[PAGE_PORTS + 2 * port + 1] = control.ports[port].volume;
    }
}

uint16_t read_toc(uint8_t first_track, uint32_t timeout_ms) {
    uint8_t packet[PACKET_SIZE];
    fill_read_toc(packet, first_track, TOC_LONGEST_REPLY);
    return run(packet, timeout_ms);
}

uint16_t read_sub_channel(uint8_t format, uint32_t timeout_ms) {
    uint8_t packet[PACKET_SIZE];
    const size_t length =
        format == SUB_CHANNEL_CATALOG ? SUB_CHANNEL_CATALOG_BYTES : SUB_CHANNEL_POSITION_BYTES;
    fill_read_sub_channel(packet, format, static_cast<uint16_t>(length));
    return run(packet, timeout_ms);
}

uint16_t play_audio_msf(const msf_address& start, const msf_address& end, uint32_t timeout_ms) {
    uint8_t packet[PACKET_SIZE];
    fill_play_audio_msf(packet, start, end);
    return run(packet, timeout_ms);
}

uint16_t pause_resume(bool resume, uint32_t timeout_ms) {
    uint8_t packet[PACKET_SIZE];
    fill_pause_resume(packet, resume);
    return run(packet, timeout_ms);
}

uint16_t stop_play_scan(uint32_t timeout_ms) {
    uint8_t packet[PACKET_SIZE];
    fill_stop_play_scan(packet);
    return run(packet, timeout_ms);
}

uint16_t mode_sense_audio(uint32_t timeout_ms) {
    uint8_t packet[PACKET_SIZE];
    fill_mode_sense_audio(packet, AUDIO_MODE_DATA_BYTES);
    return run(packet, timeout_ms);
}

uint16_t mode_select_audio(const audio_control& control, uint32_t timeout_ms) {
    uint8_t packet[PACKET_SIZE];
    fill_mode_select_audio(packet);
    ata_command& record = command_record();
    encode_audio_control(control, data_buffer());
    record.data_out = data_buffer();
    record.data_out_length = AUDIO_MODE_DATA_BYTES;
    const uint16_t result = run(packet, timeout_ms);
    record.data_out_length = DATA_BUFFER_SIZE;
    return result;
}

}  // namespace atapi
