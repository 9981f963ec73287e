// The audio IOCTLs that ask the drive about the disc: its tracks (READ
// TOC, one entry at a time, so that a reply fits the driver's small data
// buffer), the Q channel and the catalog number (READ SUB-CHANNEL), and the
// volume and routing of the audio control page (MODE SENSE/SELECT (10)).
#include "atapi/audio.h"
#include "atapi/engine.h"
#include "driver/audio.h"
#include "driver/drive.h"
#include "pc/byte_order.h"

namespace driver {

namespace {

// A reply of READ TOC with its header and one entry.
constexpr uint16_t ONE_ENTRY = atapi::TOC_HEADER_BYTES + atapi::TOC_ENTRY_BYTES;

// Where the answers lie in the control blocks.
constexpr size_t DISK_FIRST_TRACK = 1;
constexpr size_t DISK_LAST_TRACK = 2;
constexpr size_t DISK_LEAD_OUT = 3;
constexpr size_t TRACK_NUMBER = 1;
constexpr size_t TRACK_START = 2;
constexpr size_t TRACK_CONTROL = 6;
constexpr size_t Q_CONTROL_ADR = 1;
constexpr size_t Q_TRACK = 2;
constexpr size_t Q_INDEX = 3;
constexpr size_t Q_RELATIVE = 4;  // minute, second, frame
constexpr size_t Q_ZERO = 7;
constexpr size_t Q_ABSOLUTE = 8;  // minute, second, frame
constexpr size_t UPC_CONTROL_ADR = 1;
constexpr size_t UPC_DIGITS = 2;  // 7 bytes of BCD
constexpr size_t UPC_DIGIT_BYTES = 7;
constexpr uint8_t UPC_ADR = 0x02;    // ADR 2: the catalog number
constexpr size_t CHANNEL_PAIRS = 1;  // input channel, volume per output port

constexpr unsigned NIBBLE_BITS = 4;
constexpr uint8_t NIBBLE = 0x0F;
constexpr uint8_t DECIMAL_BASE = 10;
constexpr uint8_t INPUT_CHANNEL_BITS = 0x03;

// MMC's byte holds ADR high and CONTROL low; the interface's the other way.
uint8_t control_then_adr(uint8_t adr_control) {
    return static_cast<uint8_t>((adr_control << NIBBLE_BITS) | (adr_control >> NIBBLE_BITS));
}

uint8_t bcd(uint8_t value) {
    return static_cast<uint8_t>((value / DECIMAL_BASE) << NIBBLE_BITS | value % DECIMAL_BASE);
}

uint32_t red_book_of_msf(const atapi::msf_address& address) {
    return dosabi::red_book_address(address.minute, address.second, address.frame);
}

// The table's entry for this track (or the lead-out), into entry.
uint16_t toc_entry_of(uint8_t track, atapi::toc_entry* entry) {
    uint8_t packet[PACKET_BYTES];
    atapi::fill_read_toc(packet, track, ONE_ENTRY);
    const uint16_t outcome = run_audio_packet(packet, ONE_ENTRY);
    if (drive_failed(outcome)) {
        return outcome;
    }
    atapi::decode_toc_entry(drive_reply(), ONE_ENTRY, 0, entry);
    return DRIVE_OK;
}

// READ SUB-CHANNEL of that format, its reply of bytes in the buffer.
uint16_t read_sub_channel(uint8_t format, uint16_t bytes) {
    uint8_t packet[PACKET_BYTES];
    atapi::fill_read_sub_channel(packet, format, bytes);
    return run_audio_packet(packet, bytes);
}

uint16_t mode_sense(atapi::audio_control* control) {
    uint8_t packet[PACKET_BYTES];
    atapi::fill_mode_sense_audio(packet, atapi::AUDIO_MODE_DATA_BYTES);
    const uint16_t outcome = run_audio_packet(packet, atapi::AUDIO_MODE_DATA_BYTES);
    if (drive_failed(outcome)) {
        return outcome;
    }
    if (!atapi::decode_audio_control(drive_reply(), atapi::AUDIO_MODE_DATA_BYTES, control)) {
        return static_cast<uint16_t>(DRIVE_FAILED | dosabi::ERROR_GENERAL_FAILURE);
    }
    return DRIVE_OK;
}

// The input channel a port's selection bits name: the lowest one set.
uint8_t input_channel_of(uint8_t channels, uint8_t port) {
    for (uint8_t channel = 0; channel < atapi::AUDIO_PORTS; ++channel) {
        if (channels & (1u << channel)) {
            return channel;
        }
    }
    return port;  // none routed: the port's own channel, at the volume it has
}

}  // namespace

uint16_t run_audio_packet(const uint8_t* packet, uint32_t expected_bytes) {
    drive_command command{};
    for (size_t i = 0; i < PACKET_BYTES; ++i) {
        command.packet[i] = packet[i];
    }
    command.expected_bytes = expected_bytes;
    return run_drive_command(command);
}

uint16_t audio_disk_info(uint8_t* block) {
    atapi::toc_entry lead_out{};
    uint16_t outcome = toc_entry_of(atapi::TOC_LEAD_OUT_TRACK, &lead_out);
    if (!drive_failed(outcome)) {
        atapi::decode_toc_header(drive_reply(), &block[DISK_FIRST_TRACK], &block[DISK_LAST_TRACK]);
        pc::store_le32(block + DISK_LEAD_OUT, red_book_of_msf(lead_out.start));
        outcome = DRIVE_OK;
    }
    return status_of(outcome);
}

uint16_t audio_track_info(uint8_t* block) {
    const uint8_t track = block[TRACK_NUMBER];
    atapi::toc_entry entry{};
    // The header first: a track the disc lacks is no sector of it.
    uint16_t outcome = toc_entry_of(0, &entry);
    if (drive_failed(outcome)) {
        return status_of(outcome);
    }
    uint8_t first = 0;
    uint8_t last = 0;
    atapi::decode_toc_header(drive_reply(), &first, &last);
    if (track < first || track > last) {
        return dosabi::error_status(dosabi::ERROR_SECTOR_NOT_FOUND);
    }
    outcome = toc_entry_of(track, &entry);
    if (drive_failed(outcome)) {
        return status_of(outcome);
    }
    if (entry.track != track) {
        return dosabi::error_status(dosabi::ERROR_SECTOR_NOT_FOUND);  // the disc has no such track
    }
    pc::store_le32(block + TRACK_START, red_book_of_msf(entry.start));
    block[TRACK_CONTROL] = static_cast<uint8_t>(entry.control << NIBBLE_BITS);
    return dosabi::STATUS_DONE;
}

uint16_t audio_q_channel(uint8_t* block) {
    const uint16_t outcome =
        read_sub_channel(atapi::SUB_CHANNEL_POSITION, atapi::SUB_CHANNEL_POSITION_BYTES);
    if (drive_failed(outcome)) {
        return status_of(outcome);
    }
    atapi::sub_channel_position q{};
    atapi::decode_sub_channel_position(drive_reply(), atapi::SUB_CHANNEL_POSITION_BYTES, &q);
    block[Q_CONTROL_ADR] = control_then_adr(q.adr_control);
    block[Q_TRACK] = bcd(q.track);
    block[Q_INDEX] = bcd(q.index);
    block[Q_RELATIVE] = q.relative.minute;
    block[Q_RELATIVE + 1] = q.relative.second;
    block[Q_RELATIVE + 2] = q.relative.frame;
    block[Q_ZERO] = 0;
    block[Q_ABSOLUTE] = q.absolute.minute;
    block[Q_ABSOLUTE + 1] = q.absolute.second;
    block[Q_ABSOLUTE + 2] = q.absolute.frame;
    return dosabi::STATUS_DONE;
}

uint16_t audio_upc(uint8_t* block) {
    const uint16_t outcome =
        read_sub_channel(atapi::SUB_CHANNEL_CATALOG, atapi::SUB_CHANNEL_CATALOG_BYTES);
    if (drive_failed(outcome)) {
        return status_of(outcome);
    }
    char digits[atapi::CATALOG_DIGITS + 1] = {};  // the last nibble stays 0
    if (!atapi::decode_catalog_number(drive_reply(), atapi::SUB_CHANNEL_CATALOG_BYTES, digits)) {
        return dosabi::error_status(dosabi::ERROR_SECTOR_NOT_FOUND);  // the disc carries none
    }
    block[UPC_CONTROL_ADR] = UPC_ADR;
    for (size_t i = 0; i < UPC_DIGIT_BYTES; ++i) {
        const uint8_t high = static_cast<uint8_t>(digits[2 * i] - '0') & NIBBLE;
        const uint8_t low = digits[2 * i + 1] == 0 ? 0 : (digits[2 * i + 1] - '0') & NIBBLE;
        block[UPC_DIGITS + i] = static_cast<uint8_t>(high << NIBBLE_BITS | low);
    }
    return dosabi::STATUS_DONE;
}

uint16_t audio_channel_info(uint8_t* block) {
    atapi::audio_control control{};
    const uint16_t outcome = mode_sense(&control);
    if (drive_failed(outcome)) {
        return status_of(outcome);
    }
    for (uint8_t port = 0; port < atapi::AUDIO_PORTS; ++port) {
        block[CHANNEL_PAIRS + 2 * port] = input_channel_of(control.ports[port].channels, port);
        block[CHANNEL_PAIRS + 2 * port + 1] = control.ports[port].volume;
    }
    return dosabi::STATUS_DONE;
}

uint16_t audio_channel_control(uint8_t* block) {
    atapi::audio_control control{};
    for (size_t port = 0; port < atapi::AUDIO_PORTS; ++port) {
        const uint8_t input = block[CHANNEL_PAIRS + 2 * port] & INPUT_CHANNEL_BITS;
        control.ports[port].channels = static_cast<uint8_t>(1u << input);
        control.ports[port].volume = block[CHANNEL_PAIRS + 2 * port + 1];
    }
    uint8_t data[atapi::AUDIO_MODE_DATA_BYTES];
    atapi::encode_audio_control(control, data);
    drive_command command{};
    atapi::fill_mode_select_audio(command.packet);
    command.data_out = data;
    command.data_out_length = atapi::AUDIO_MODE_DATA_BYTES;
    return status_of(run_drive_command(command));
}

}  // namespace driver
