// The emulated drive's audio disc: its tracks, READ TOC, READ SUB-CHANNEL
// (the current position and the catalog number), PLAY AUDIO MSF and PLAY
// AUDIO (10), PAUSE/RESUME, STOP PLAY/SCAN and MODE SENSE/SELECT (10) of
// the audio control page, as the drive's command table (packet_commands.cpp)
// runs them once its rules have passed. The play position advances at 75 blocks a second
// of the machine's clock; READ SUB-CHANNEL reports the audio status as a
// drive does, "completed" once after a play has reached its end.
#include "pc/host/audio_disc.h"

#include <algorithm>

#include "pc/byte_order.h"
#include "pc/host/audio_model.h"
#include "pc/host/clock.h"
#include "pc/host/ide.h"
#include "pc/host/settings.h"

namespace pc_host {

namespace {

// Sense keys and additional sense codes.
constexpr uint8_t SENSE_ILLEGAL_REQUEST = 0x5;
constexpr uint8_t ASC_LBA_OUT_OF_RANGE = 0x21;
constexpr uint8_t ASC_INVALID_FIELD = 0x24;
constexpr uint8_t ASC_COMMAND_SEQUENCE = 0x2C;
constexpr uint8_t ASC_ILLEGAL_MODE_FOR_TRACK = 0x64;

// Audio status codes of READ SUB-CHANNEL.
constexpr uint8_t AUDIO_PLAYING = 0x11;
constexpr uint8_t AUDIO_PAUSED = 0x12;
constexpr uint8_t AUDIO_COMPLETED = 0x13;
constexpr uint8_t AUDIO_NONE = 0x15;

// Packet fields.
constexpr size_t PACKET_MSF = 1;
constexpr uint8_t MSF_BIT = 0x02;
constexpr size_t PACKET_TOC_FORMAT = 2;
constexpr uint8_t TOC_FORMAT_BITS = 0x0F;
constexpr size_t PACKET_TOC_OLD_FORMAT = 9;  // SFF-8020's place: bits 7-6
constexpr uint8_t TOC_OLD_FORMAT_BITS = 0xC0;
constexpr size_t PACKET_TOC_TRACK = 6;
constexpr size_t PACKET_SUB_Q = 2;
constexpr uint8_t SUB_Q_BIT = 0x40;
constexpr size_t PACKET_SUB_FORMAT = 3;
constexpr uint8_t SUB_FORMAT_POSITION = 0x01;
constexpr uint8_t SUB_FORMAT_CATALOG = 0x02;
constexpr size_t PACKET_ALLOCATION = 7;
constexpr size_t PACKET_LBA = 2;
constexpr size_t PACKET_PLAY_LENGTH = 7;
constexpr size_t PACKET_MSF_START = 3;
constexpr size_t PACKET_MSF_END = 6;
constexpr size_t PACKET_RESUME = 8;
constexpr uint8_t RESUME_BIT = 0x01;
constexpr size_t PACKET_PAGE = 2;
constexpr uint8_t PAGE_CODE_BITS = 0x3F;
constexpr uint8_t PAGE_CONTROL_BITS = 0xC0;
constexpr uint8_t PAGE_CONTROL_CHANGEABLE = 0x40;
constexpr uint8_t ALL_PAGES = 0x3F;
// A start of FF:FF:FF in PLAY AUDIO MSF: from where the head is.
constexpr uint8_t MSF_CURRENT = 0xFF;

// Table of contents.
constexpr size_t TOC_HEADER = 4;
constexpr size_t TOC_ENTRY = 8;
constexpr uint8_t LEAD_OUT_TRACK = 0xAA;
constexpr uint8_t ADR_POSITION = 0x10;  // ADR 1 in the high nibble
constexpr uint8_t CONTROL_DATA = 0x04;
constexpr uint8_t CONTROL_AUDIO = 0x00;

// Sub-channel replies.
constexpr size_t SUB_HEADER = 4;
constexpr size_t SUB_POSITION_BYTES = 16;
constexpr size_t SUB_CATALOG_BYTES = 24;
constexpr size_t CATALOG_VALID = 8;
constexpr uint8_t CATALOG_VALID_BIT = 0x80;
constexpr size_t CATALOG_AT = 9;
constexpr size_t CATALOG_DIGITS = 13;

// The audio control page.
constexpr uint8_t PAGE_AUDIO_CONTROL = 0x0E;
constexpr size_t MODE_HEADER = 8;
constexpr size_t PAGE_BYTES = 16;
constexpr size_t PAGE_FLAGS = 2;
constexpr uint8_t PAGE_IMMEDIATE = 0x04;
constexpr size_t PAGE_PORTS = 8;
constexpr size_t PORTS = 4;
constexpr uint8_t CHANNEL_BITS = 0x0F;
constexpr uint8_t FULL_VOLUME = 0xFF;
constexpr size_t HEADER_DESCRIPTORS = 6;

constexpr uint32_t FRAMES_PER_SECOND = 75;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr uint32_t FRAMES_PER_MINUTE = FRAMES_PER_SECOND * SECONDS_PER_MINUTE;
constexpr uint32_t LEAD_IN_FRAMES = 150;
constexpr int64_t MS_PER_SECOND = 1000;
constexpr uint32_t LONGEST_TRACK_SECONDS = 80 * 60;
constexpr size_t MOST_TRACKS = 99;

constexpr char TRACKS_EXPECTED[] =
    "up to 99 tracks separated by commas: data (first only), audio:M:SS or audio:SECONDS";

enum class play_state : uint8_t { none, playing, paused, completed };

struct audio_disc {
    std::vector<cdrom_track> tracks{{false, 0}};
    std::string catalog;
    play_state state = play_state::none;
    uint32_t start = 0;     // the play's first block, or where a pause holds
    uint32_t end = 0;       // the block after the play's last
    int64_t since_ms = 0;   // when the play reached start
    uint32_t position = 0;  // where the head is when nothing plays
    cdrom_output_port ports[PORTS] = {
        {0x01, FULL_VOLUME}, {0x02, FULL_VOLUME}, {0x04, FULL_VOLUME}, {0x08, FULL_VOLUME}};
};

audio_disc disc;
audio_disc parked_disc;  // the other drive's, see drive_pair.cpp

uint32_t track_sectors(const cdrom_track& track) {
    return track.audio ? track.sectors : cdrom_sector_count();
}

uint32_t lead_out() {
    uint32_t total = 0;
    for (const cdrom_track& track : disc.tracks) {
        total += track_sectors(track);
    }
    return total;
}

// The blocks of the data track (0 on a disc of audio alone).
uint32_t data_sectors() {
    return disc.tracks.front().audio ? 0 : cdrom_sector_count();
}

// The index of the track holding lba (the last track for the lead-out).
size_t track_of(uint32_t lba) {
    uint32_t first = 0;
    for (size_t i = 0; i < disc.tracks.size(); ++i) {
        first += track_sectors(disc.tracks[i]);
        if (lba < first) {
            return i;
        }
    }
    return disc.tracks.size() - 1;
}

uint32_t track_start(size_t index) {
    uint32_t first = 0;
    for (size_t i = 0; i < index; ++i) {
        first += track_sectors(disc.tracks[i]);
    }
    return first;
}

void put_msf_frames(std::vector<uint8_t>& bytes, size_t at, uint32_t frames) {
    bytes[at] = 0;
    bytes[at + 1] = static_cast<uint8_t>(frames / FRAMES_PER_MINUTE);
    bytes[at + 2] = static_cast<uint8_t>(frames / FRAMES_PER_SECOND % SECONDS_PER_MINUTE);
    bytes[at + 3] = static_cast<uint8_t>(frames % FRAMES_PER_SECOND);
}

// An address field: MSF (absolute, with the lead-in) or a block address.
void put_address(std::vector<uint8_t>& bytes, size_t at, uint32_t lba, bool msf) {
    if (msf) {
        put_msf_frames(bytes, at, lba + LEAD_IN_FRAMES);
    } else {
        pc::store_be32(bytes.data() + at, lba);
    }
}

// A two-byte length field.
void put_length(std::vector<uint8_t>& bytes, size_t at, size_t value) {
    pc::store_be16(bytes.data() + at, static_cast<uint16_t>(value));
}

// The play moves on with the clock: past its end it has completed.
void catch_up_play() {
    if (disc.state != play_state::playing) {
        return;
    }
    const int64_t played = (detail::current_clock_ms() - disc.since_ms) *
                           static_cast<int64_t>(FRAMES_PER_SECOND) / MS_PER_SECOND;
    if (played >= static_cast<int64_t>(disc.end - disc.start)) {
        disc.state = play_state::completed;
        disc.position = disc.end;
        return;
    }
    disc.position = disc.start + static_cast<uint32_t>(played);
}

detail::audio_answer check(uint8_t key, uint8_t code) {
    detail::audio_answer answer;
    answer.kind = detail::audio_answer_kind::check;
    answer.sense_key = key;
    answer.sense_code = code;
    return answer;
}

detail::audio_answer complete() {
    detail::audio_answer answer;
    answer.kind = detail::audio_answer_kind::complete;
    return answer;
}

detail::audio_answer reply(std::vector<uint8_t> bytes, size_t allocation) {
    detail::audio_answer answer;
    answer.kind = detail::audio_answer_kind::reply;
    answer.reply = std::move(bytes);
    answer.allocation = allocation;
    return answer;
}

uint8_t control_of(size_t index) {
    return ADR_POSITION | (disc.tracks[index].audio ? CONTROL_AUDIO : CONTROL_DATA);
}

uint8_t audio_status_of(play_state state) {
    switch (state) {
        case play_state::playing:
            return AUDIO_PLAYING;
        case play_state::paused:
            return AUDIO_PAUSED;
        case play_state::completed:
            return AUDIO_COMPLETED;
        default:
            return AUDIO_NONE;
    }
}

uint8_t take_audio_status() {
    catch_up_play();
    const uint8_t status = audio_status_of(disc.state);
    if (disc.state == play_state::completed) {
        disc.state = play_state::none;  // reported once
    }
    return status;
}

// A play from start up to end (not included).
detail::audio_answer play(uint32_t start, uint32_t end) {
    const uint32_t disc_end = lead_out();
    if (start > end) {
        return check(SENSE_ILLEGAL_REQUEST, ASC_INVALID_FIELD);
    }
    if (end > disc_end) {
        return check(SENSE_ILLEGAL_REQUEST, ASC_LBA_OUT_OF_RANGE);
    }
    if (start == end) {
        return complete();  // nothing to play, and no error
    }
    if (!disc.tracks[track_of(start)].audio) {
        return check(SENSE_ILLEGAL_REQUEST, ASC_ILLEGAL_MODE_FOR_TRACK);
    }
    disc.state = play_state::playing;
    disc.start = start;
    disc.end = end;
    disc.position = start;
    disc.since_ms = detail::current_clock_ms();
    return complete();
}

uint32_t frames_of_msf(const uint8_t* bytes) {
    return bytes[0] * FRAMES_PER_MINUTE + bytes[1] * FRAMES_PER_SECOND + bytes[2];
}

std::vector<uint8_t> audio_page(bool changeable) {
    std::vector<uint8_t> bytes(MODE_HEADER + PAGE_BYTES, 0);
    put_length(bytes, 0, bytes.size() - 2);
    uint8_t* page = bytes.data() + MODE_HEADER;
    page[0] = PAGE_AUDIO_CONTROL;
    page[1] = static_cast<uint8_t>(PAGE_BYTES - 2);
    for (size_t port = 0; port < PORTS; ++port) {
        page[PAGE_PORTS + 2 * port] = changeable ? CHANNEL_BITS : disc.ports[port].channels;
        page[PAGE_PORTS + 2 * port + 1] = changeable ? FULL_VOLUME : disc.ports[port].volume;
    }
    page[PAGE_FLAGS] = changeable ? 0 : PAGE_IMMEDIATE;
    return bytes;
}

bool parse_track(const std::string& text, bool first, cdrom_track* track) {
    if (text == "data") {
        *track = {false, 0};
        return first;
    }
    const std::string prefix = "audio:";
    if (text.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const std::string length = text.substr(prefix.size());
    const size_t colon = length.find(':');
    unsigned minutes = 0;
    unsigned seconds = 0;
    if (colon == std::string::npos) {
        if (!detail::parse_count_setting(length, LONGEST_TRACK_SECONDS, &seconds)) {
            return false;
        }
    } else {
        const std::string second_text = length.substr(colon + 1);
        if (second_text.size() != 2 ||
            !detail::parse_count_setting(length.substr(0, colon), LONGEST_TRACK_SECONDS / 60,
                                         &minutes) ||
            !detail::parse_count_setting(second_text, SECONDS_PER_MINUTE - 1, &seconds)) {
            return false;
        }
    }
    const uint32_t total = minutes * SECONDS_PER_MINUTE + seconds;
    if (total == 0 || total > LONGEST_TRACK_SECONDS) {
        return false;
    }
    *track = {true, total * FRAMES_PER_SECOND};
    return true;
}

}  // namespace

bool set_cdrom_tracks(const std::string& text, std::string* error) {
    std::vector<cdrom_track> tracks;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        cdrom_track track{};
        if (tracks.size() == MOST_TRACKS ||
            !parse_track(text.substr(at, comma - at), tracks.empty(), &track)) {
            *error = detail::bad_setting_message("PC_CDROM_TRACKS", text, TRACKS_EXPECTED);
            return false;
        }
        tracks.push_back(track);
        at = comma + 1;
    }
    disc.tracks = std::move(tracks);
    detail::stop_audio_play();
    return true;
}

void clear_cdrom_tracks() {
    disc = audio_disc{};
}

bool set_cdrom_catalog(const std::string& digits, std::string* error) {
    const bool digits_only =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits.empty() && (digits.size() != CATALOG_DIGITS || !digits_only)) {
        *error = detail::bad_setting_message("PC_CDROM_UPC", digits, "13 digits");
        return false;
    }
    disc.catalog = digits;
    return true;
}

std::vector<cdrom_track_layout> cdrom_track_layouts() {
    std::vector<cdrom_track_layout> layouts;
    for (size_t i = 0; i < disc.tracks.size(); ++i) {
        layouts.push_back({disc.tracks[i].audio, track_start(i), track_sectors(disc.tracks[i])});
    }
    return layouts;
}

uint32_t cdrom_lead_out_lba() {
    return lead_out();
}

uint8_t cdrom_audio_status_now() {
    catch_up_play();
    return audio_status_of(disc.state);
}

uint32_t cdrom_play_position() {
    catch_up_play();
    return disc.position;
}

std::vector<cdrom_output_port> cdrom_output_ports() {
    return {std::begin(disc.ports), std::end(disc.ports)};
}

namespace detail {

audio_answer read_toc(const uint8_t* packet) {
    const uint8_t format = packet[PACKET_TOC_FORMAT] & TOC_FORMAT_BITS;
    if (format != 0 || (packet[PACKET_TOC_OLD_FORMAT] & TOC_OLD_FORMAT_BITS) != 0) {
        return check(SENSE_ILLEGAL_REQUEST, ASC_INVALID_FIELD);  // only the track table
    }
    const bool msf = packet[PACKET_MSF] & MSF_BIT;
    const uint8_t from = packet[PACKET_TOC_TRACK];
    const size_t count = disc.tracks.size();
    if (from > count && from != LEAD_OUT_TRACK) {
        return check(SENSE_ILLEGAL_REQUEST, ASC_INVALID_FIELD);
    }
    std::vector<uint8_t> bytes(TOC_HEADER);
    bytes[2] = 1;
    bytes[3] = static_cast<uint8_t>(count);
    const size_t first = from == LEAD_OUT_TRACK ? count : (from == 0 ? 0 : from - 1u);
    for (size_t i = first; i <= count; ++i) {
        const size_t at = bytes.size();
        bytes.resize(at + TOC_ENTRY, 0);
        const bool is_lead_out = i == count;
        bytes[at + 1] = control_of(is_lead_out ? count - 1 : i);
        bytes[at + 2] = is_lead_out ? LEAD_OUT_TRACK : static_cast<uint8_t>(i + 1);
        put_address(bytes, at + 4, is_lead_out ? lead_out() : track_start(i), msf);
    }
    put_length(bytes, 0, bytes.size() - 2);
    return reply(std::move(bytes), pc::load_be16(packet + PACKET_ALLOCATION));
}

audio_answer read_sub_channel(const uint8_t* packet) {
    const uint8_t format = packet[PACKET_SUB_FORMAT];
    const size_t allocation = pc::load_be16(packet + PACKET_ALLOCATION);
    const bool msf = packet[PACKET_MSF] & MSF_BIT;
    std::vector<uint8_t> bytes(SUB_HEADER, 0);
    bytes[1] = take_audio_status();
    if (!(packet[PACKET_SUB_Q] & SUB_Q_BIT)) {
        return reply(std::move(bytes), allocation);  // the header alone
    }
    if (format == SUB_FORMAT_POSITION) {
        bytes.resize(SUB_POSITION_BYTES, 0);
        const uint32_t at = disc.position;
        const size_t track = track_of(at);
        bytes[4] = SUB_FORMAT_POSITION;
        bytes[5] = control_of(track);
        bytes[6] = static_cast<uint8_t>(track + 1);
        bytes[7] = 1;
        put_address(bytes, 8, at, msf);
        const uint32_t within = at - track_start(track);
        if (msf) {
            put_msf_frames(bytes, 12, within);
        } else {
            pc::store_be32(bytes.data() + 12, within);
        }
    } else if (format == SUB_FORMAT_CATALOG) {
        bytes.resize(SUB_CATALOG_BYTES, 0);
        bytes[4] = SUB_FORMAT_CATALOG;
        if (!disc.catalog.empty()) {
            bytes[CATALOG_VALID] = CATALOG_VALID_BIT;
            std::copy(disc.catalog.begin(), disc.catalog.end(), bytes.begin() + CATALOG_AT);
        }
    } else {
        return check(SENSE_ILLEGAL_REQUEST, ASC_INVALID_FIELD);
    }
    put_length(bytes, 2, bytes.size() - SUB_HEADER);
    return reply(std::move(bytes), allocation);
}

audio_answer play_audio_msf(const uint8_t* packet) {
    catch_up_play();
    const uint8_t* start = packet + PACKET_MSF_START;
    const bool from_here =
        start[0] == MSF_CURRENT && start[1] == MSF_CURRENT && start[2] == MSF_CURRENT;
    const uint32_t start_frames = from_here ? disc.position + LEAD_IN_FRAMES : frames_of_msf(start);
    const uint32_t end_frames = frames_of_msf(packet + PACKET_MSF_END);
    if (start_frames < LEAD_IN_FRAMES || end_frames < LEAD_IN_FRAMES) {
        return check(SENSE_ILLEGAL_REQUEST, ASC_LBA_OUT_OF_RANGE);
    }
    return play(start_frames - LEAD_IN_FRAMES, end_frames - LEAD_IN_FRAMES);
}

audio_answer play_audio_10(const uint8_t* packet) {
    const uint32_t start = pc::load_be32(packet + PACKET_LBA);
    const uint32_t length = pc::load_be16(packet + PACKET_PLAY_LENGTH);
    if (start > lead_out() || length > lead_out() - start) {
        return check(SENSE_ILLEGAL_REQUEST, ASC_LBA_OUT_OF_RANGE);
    }
    return play(start, start + length);
}

audio_answer pause_resume(const uint8_t* packet) {
    catch_up_play();
    const bool resume = packet[PACKET_RESUME] & RESUME_BIT;
    if (disc.state != play_state::playing && disc.state != play_state::paused) {
        return check(SENSE_ILLEGAL_REQUEST, ASC_COMMAND_SEQUENCE);
    }
    if (resume && disc.state == play_state::paused) {
        disc.state = play_state::playing;
        disc.start = disc.position;
        disc.since_ms = current_clock_ms();
    } else if (!resume && disc.state == play_state::playing) {
        disc.state = play_state::paused;
    }
    return complete();  // a pause while paused, a resume while playing: no error
}

audio_answer stop_play_scan(const uint8_t*) {
    catch_up_play();
    disc.state = play_state::none;
    return complete();
}

audio_answer mode_sense_10(const uint8_t* packet) {
    const uint8_t page = packet[PACKET_PAGE] & PAGE_CODE_BITS;
    if (page != PAGE_AUDIO_CONTROL && page != ALL_PAGES) {
        return check(SENSE_ILLEGAL_REQUEST, ASC_INVALID_FIELD);
    }
    const bool changeable = (packet[PACKET_PAGE] & PAGE_CONTROL_BITS) == PAGE_CONTROL_CHANGEABLE;
    return reply(audio_page(changeable), pc::load_be16(packet + PACKET_ALLOCATION));
}

void take_mode_select_data(const std::vector<uint8_t>& data) {
    if (data.size() < MODE_HEADER) {
        return;
    }
    const size_t page_at = MODE_HEADER + pc::load_be16(data.data() + HEADER_DESCRIPTORS);
    if (page_at + PAGE_BYTES > data.size() ||
        (data[page_at] & PAGE_CODE_BITS) != PAGE_AUDIO_CONTROL) {
        return;
    }
    for (size_t port = 0; port < PORTS; ++port) {
        disc.ports[port].channels = data[page_at + PAGE_PORTS + 2 * port] & CHANNEL_BITS;
        disc.ports[port].volume = data[page_at + PAGE_PORTS + 2 * port + 1];
    }
}

bool read_leaves_data_track(uint32_t lba, uint32_t count) {
    const uint32_t data = data_sectors();
    const bool past_data = lba >= data || count > data - lba;
    const bool has_audio = std::any_of(disc.tracks.begin(), disc.tracks.end(),
                                       [](const cdrom_track& track) { return track.audio; });
    return has_audio && past_data && lba < lead_out();
}

uint32_t last_disc_lba() {
    return lead_out() - 1;
}

void stop_audio_play() {
    disc.state = play_state::none;
    disc.position = 0;
}

void reset_audio_disc() {
    disc = audio_disc{};
    parked_disc = audio_disc{};
}

void swap_audio_disc() {
    std::swap(disc, parked_disc);
}

bool configure_audio_disc_from_environment(const std::string& prefix, std::string* error) {
    const std::string tracks_name = prefix + "_TRACKS";
    const std::string tracks = setting_value(tracks_name.c_str());
    if (!tracks.empty() && !set_cdrom_tracks(tracks, error)) {
        *error = bad_setting_message(tracks_name.c_str(), tracks, TRACKS_EXPECTED);
        return false;
    }
    const std::string upc_name = prefix + "_UPC";
    const std::string upc = setting_value(upc_name.c_str());
    if (!set_cdrom_catalog(upc, error)) {
        *error = bad_setting_message(upc_name.c_str(), upc, "13 digits");
        return false;
    }
    return true;
}

}  // namespace detail

}  // namespace pc_host
