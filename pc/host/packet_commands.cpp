// The packet command set of the virtual PC's ATAPI CD-ROM drive: TEST UNIT
// READY, REQUEST SENSE, INQUIRY, READ (10), READ (12), READ CAPACITY, START
// STOP UNIT, PREVENT ALLOW MEDIUM REMOVAL and MODE SELECT (10), with a tray
// that opens and closes and UNIT ATTENTION after a change of disc, and the
// audio disc's commands (audio_disc.cpp). One table holds every command
// with the rules it runs under (may it run while a change of disc waits to
// be reported, does it need a disc, does it wait for the spin-up); the
// rules are checked in one place before the command's handler runs.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include "pc/byte_order.h"
#include "pc/host/audio_model.h"
#include "pc/host/ide.h"
#include "pc/host/ide_model.h"
#include "pc/host/packet_model.h"

namespace pc_host::detail {

namespace {

// Operation codes.
constexpr uint8_t OP_TEST_UNIT_READY = 0x00;
constexpr uint8_t OP_REQUEST_SENSE = 0x03;
constexpr uint8_t OP_INQUIRY = 0x12;
constexpr uint8_t OP_START_STOP_UNIT = 0x1B;
constexpr uint8_t OP_PREVENT_ALLOW = 0x1E;
constexpr uint8_t OP_READ_CAPACITY = 0x25;
constexpr uint8_t OP_READ_10 = 0x28;
constexpr uint8_t OP_READ_SUB_CHANNEL = 0x42;
constexpr uint8_t OP_READ_TOC = 0x43;
constexpr uint8_t OP_PLAY_AUDIO_10 = 0x45;
constexpr uint8_t OP_PLAY_AUDIO_MSF = 0x47;
constexpr uint8_t OP_PAUSE_RESUME = 0x4B;
constexpr uint8_t OP_STOP_PLAY_SCAN = 0x4E;
constexpr uint8_t OP_MODE_SELECT_10 = 0x55;
constexpr uint8_t OP_MODE_SENSE_10 = 0x5A;
constexpr uint8_t OP_READ_12 = 0xA8;

// Sense keys and additional sense codes.
constexpr uint8_t SENSE_NONE = 0x0;
constexpr uint8_t SENSE_NOT_READY = 0x2;
constexpr uint8_t SENSE_ILLEGAL_REQUEST = 0x5;
constexpr uint8_t SENSE_UNIT_ATTENTION = 0x6;
constexpr uint8_t ASC_NONE = 0x00;
constexpr uint8_t ASC_NOT_READY = 0x04;
constexpr uint8_t ASCQ_BECOMING_READY = 0x01;
constexpr uint8_t ASC_INVALID_OPERATION = 0x20;
constexpr uint8_t ASC_LBA_OUT_OF_RANGE = 0x21;
constexpr uint8_t ASC_INVALID_FIELD = 0x24;
constexpr uint8_t ASC_MEDIUM_MAY_HAVE_CHANGED = 0x28;
constexpr uint8_t ASC_MEDIUM_NOT_PRESENT = 0x3A;
constexpr uint8_t ASC_REMOVAL_PREVENTED = 0x53;
constexpr uint8_t ASC_ILLEGAL_MODE_FOR_TRACK = 0x64;
constexpr uint8_t ASCQ_NONE = 0x00;
constexpr uint8_t ASCQ_REMOVAL_PREVENTED = 0x02;

// Fields of the packets: the operation code, INQUIRY's EVPD bit and the
// allocation length of INQUIRY and REQUEST SENSE, the block address of
// READ (10) and READ (12), and the transfer or parameter list length of
// READ (10), READ (12) and MODE SELECT (10).
constexpr size_t PACKET_OPERATION = 0;
constexpr size_t PACKET_EVPD = 1;
constexpr uint8_t EVPD_BIT = 0x01;
constexpr size_t PACKET_ALLOCATION_LENGTH = 4;
constexpr size_t PACKET_LBA = 2;
constexpr size_t PACKET_LENGTH_10 = 7;
constexpr size_t PACKET_LENGTH_12 = 6;
// START STOP UNIT's byte 4 and PREVENT ALLOW MEDIUM REMOVAL's byte 4.
constexpr size_t PACKET_START_STOP = 4;
constexpr uint8_t START_BIT = 0x01;
constexpr uint8_t LOAD_EJECT_BIT = 0x02;
constexpr size_t PACKET_PREVENT = 4;
constexpr uint8_t PREVENT_BIT = 0x01;

// READ CAPACITY data: the last block's address and the block length.
constexpr size_t CAPACITY_LENGTH = 8;
constexpr size_t CAPACITY_LAST_LBA = 0, CAPACITY_BLOCK_LENGTH = 4;

// Fixed-format sense data, as REQUEST SENSE returns it.
constexpr uint8_t SENSE_CURRENT_FIXED = 0x70;
struct [[gnu::packed]] sense_data {
    uint8_t response_code = SENSE_CURRENT_FIXED;
    uint8_t obsolete = 0;
    uint8_t sense_key = SENSE_NONE;
    uint8_t information[4] = {};
    uint8_t additional_length = 0;  // the bytes after this one
    uint8_t command_information[4] = {};
    uint8_t sense_code = ASC_NONE;
    uint8_t sense_qualifier = ASCQ_NONE;
    uint8_t unit_code = 0;
    uint8_t key_specific[3] = {};
};
static_assert(offsetof(sense_data, sense_key) == 2);
static_assert(offsetof(sense_data, additional_length) == 7);
static_assert(offsetof(sense_data, sense_code) == 12);
static_assert(sizeof(sense_data) == 18);

// The rules a command runs under, checked in this order before its handler.
enum command_rule : uint8_t {
    // Runs while a change of disc waits to be reported; every other
    // command fails with UNIT ATTENTION once, and the report is gone.
    ALLOWED_DURING_UNIT_ATTENTION = 0x01,
    // Fails with NOT READY, MEDIUM NOT PRESENT without a disc in the
    // closed tray.
    NEEDS_MEDIUM = 0x02,
    // Fails with NOT READY, BECOMING READY while the disc spins up.
    WAITS_FOR_SPIN_UP = 0x04,
    // Reports the last command's sense, which stays until it has run.
    REPORTS_SENSE = 0x08,
};

struct packet_command {
    uint8_t operation;
    uint8_t rules;
    void (*run)(const uint8_t* packet);
    // A READ's blocks (the seek before its first block); null for others.
    uint32_t (*blocks_from)(const uint8_t* packet, uint32_t* count);
    // A data-out command's data has arrived; null for commands without.
    void (*take)(const std::vector<uint8_t>& data);
};

struct command_state {
    uint8_t sense_key = SENSE_NONE;
    uint8_t sense_code = ASC_NONE;
    uint8_t sense_qualifier = ASCQ_NONE;
    // The medium side: the tray, the host's lock on it, and a change of
    // disc not yet reported.
    bool tray_open = false;
    bool removal_prevented = false;
    bool unit_attention = false;
};

command_state state;
// The other emulated drive's, while this one is current (drive_pair.cpp).
command_state parked_state;

void check_condition(uint8_t sense_key, uint8_t sense_code, uint8_t qualifier = ASCQ_NONE) {
    state.sense_key = sense_key;
    state.sense_code = sense_code;
    state.sense_qualifier = qualifier;
    packet_check_condition(sense_key);
}

void forget_sense() {
    state.sense_key = SENSE_NONE;
    state.sense_code = ASC_NONE;
    state.sense_qualifier = ASCQ_NONE;
}

// A disc lies in a closed tray.
bool medium_readable() {
    return cdrom_medium_loaded() && !state.tray_open;
}

// ---------------------------------------------------------- the handlers

void run_test_unit_ready(const uint8_t*) {
    packet_complete();  // the table's rules have found the disc ready
}

void run_request_sense(const uint8_t* packet) {
    sense_data sense;
    sense.sense_key = state.sense_key;
    sense.additional_length =
        static_cast<uint8_t>(sizeof sense - (offsetof(sense_data, additional_length) + 1));
    sense.sense_code = state.sense_code;
    sense.sense_qualifier = state.sense_qualifier;
    forget_sense();  // reported
    const auto* bytes = reinterpret_cast<const uint8_t*>(&sense);
    packet_reply({bytes, bytes + sizeof sense}, packet[PACKET_ALLOCATION_LENGTH]);
}

void run_inquiry(const uint8_t* packet) {
    if (packet[PACKET_EVPD] & EVPD_BIT) {
        check_condition(SENSE_ILLEGAL_REQUEST, ASC_INVALID_FIELD);  // no VPD pages
        return;
    }
    packet_reply(inquiry_data(current_ide_faults().odd_byte_count),
                 packet[PACKET_ALLOCATION_LENGTH]);
}

uint32_t blocks_of_read_10(const uint8_t* packet, uint32_t* count) {
    *count = pc::load_be16(packet + PACKET_LENGTH_10);
    return pc::load_be32(packet + PACKET_LBA);
}

uint32_t blocks_of_read_12(const uint8_t* packet, uint32_t* count) {
    *count = pc::load_be32(packet + PACKET_LENGTH_12);
    return pc::load_be32(packet + PACKET_LBA);
}

const packet_command& command_of(const uint8_t* packet);

// READ (10) and READ (12): the sectors their row's blocks_from finds in
// the packet, all of them on the data track.
void run_read(const uint8_t* packet) {
    uint32_t count = 0;
    const uint32_t lba = command_of(packet).blocks_from(packet, &count);
    if (read_leaves_data_track(lba, count)) {
        check_condition(SENSE_ILLEGAL_REQUEST, ASC_ILLEGAL_MODE_FOR_TRACK);
        return;
    }
    const uint32_t sectors = cdrom_sector_count();
    if (lba > sectors || count > sectors - lba) {
        check_condition(SENSE_ILLEGAL_REQUEST, ASC_LBA_OUT_OF_RANGE);
        return;
    }
    std::vector<uint8_t> reply(static_cast<size_t>(count) * CDROM_SECTOR_SIZE);
    for (uint32_t i = 0; i < count; ++i) {
        read_cdrom_sector(lba + i, reply.data() + static_cast<size_t>(i) * CDROM_SECTOR_SIZE);
    }
    // The size is taken before the vector is moved: the order in which
    // arguments are evaluated is the compiler's choice.
    const size_t bytes = reply.size();
    packet_reply(std::move(reply), bytes);
}

void run_read_capacity(const uint8_t*) {
    std::vector<uint8_t> reply(CAPACITY_LENGTH, 0);
    pc::store_be32(reply.data() + CAPACITY_LAST_LBA, last_disc_lba());
    pc::store_be32(reply.data() + CAPACITY_BLOCK_LENGTH, CDROM_SECTOR_SIZE);
    packet_reply(std::move(reply), CAPACITY_LENGTH);
}

// LoEj with Start clear opens the tray (refused while the host prevents
// removal), LoEj with Start closes it; without LoEj the disc spins up or
// down, which changes nothing here.
void run_start_stop_unit(const uint8_t* packet) {
    const uint8_t bits = packet[PACKET_START_STOP];
    if (!(bits & LOAD_EJECT_BIT)) {
        packet_complete();
        return;
    }
    if (bits & START_BIT) {
        const bool was_open = state.tray_open;
        state.tray_open = false;
        state.unit_attention = state.unit_attention || (was_open && cdrom_medium_loaded());
        if (was_open) {
            drive_spin_up();
        }
        packet_complete();
        return;
    }
    if (state.removal_prevented) {
        check_condition(SENSE_ILLEGAL_REQUEST, ASC_REMOVAL_PREVENTED, ASCQ_REMOVAL_PREVENTED);
        return;
    }
    state.tray_open = true;
    stop_audio_play();
    packet_complete();
}

void run_prevent_allow(const uint8_t* packet) {
    state.removal_prevented = packet[PACKET_PREVENT] & PREVENT_BIT;
    packet_complete();
}

// The parameter list arrives in the data-out phase; take_mode_select_data
// takes it.
void run_mode_select_10(const uint8_t* packet) {
    packet_take_data(pc::load_be16(packet + PACKET_LENGTH_10));
}

void run_unknown_command(const uint8_t*) {
    check_condition(SENSE_ILLEGAL_REQUEST, ASC_INVALID_OPERATION);
}

// One of the audio disc's commands, its answer passed on.
template <audio_answer (*disc_command)(const uint8_t*)>
void run_disc_command(const uint8_t* packet) {
    audio_answer answer = disc_command(packet);
    switch (answer.kind) {
        case audio_answer_kind::reply:
            packet_reply(std::move(answer.reply), answer.allocation);
            return;
        case audio_answer_kind::check:
            check_condition(answer.sense_key, answer.sense_code);
            return;
        default:
            packet_complete();
            return;
    }
}

// ------------------------------------------------------------- the table

constexpr uint8_t READY_MEDIUM = NEEDS_MEDIUM | WAITS_FOR_SPIN_UP;

constexpr packet_command COMMANDS[] = {
    {OP_TEST_UNIT_READY, READY_MEDIUM, run_test_unit_ready, nullptr, nullptr},
    {OP_REQUEST_SENSE, ALLOWED_DURING_UNIT_ATTENTION | REPORTS_SENSE, run_request_sense, nullptr,
     nullptr},
    {OP_INQUIRY, ALLOWED_DURING_UNIT_ATTENTION, run_inquiry, nullptr, nullptr},
    {OP_START_STOP_UNIT, 0, run_start_stop_unit, nullptr, nullptr},
    {OP_PREVENT_ALLOW, 0, run_prevent_allow, nullptr, nullptr},
    {OP_READ_CAPACITY, READY_MEDIUM, run_read_capacity, nullptr, nullptr},
    {OP_READ_10, READY_MEDIUM, run_read, blocks_of_read_10, nullptr},
    {OP_READ_SUB_CHANNEL, NEEDS_MEDIUM, run_disc_command<read_sub_channel>, nullptr, nullptr},
    {OP_READ_TOC, NEEDS_MEDIUM, run_disc_command<read_toc>, nullptr, nullptr},
    {OP_PLAY_AUDIO_10, NEEDS_MEDIUM, run_disc_command<play_audio_10>, nullptr, nullptr},
    {OP_PLAY_AUDIO_MSF, NEEDS_MEDIUM, run_disc_command<play_audio_msf>, nullptr, nullptr},
    {OP_PAUSE_RESUME, NEEDS_MEDIUM, run_disc_command<pause_resume>, nullptr, nullptr},
    {OP_STOP_PLAY_SCAN, NEEDS_MEDIUM, run_disc_command<stop_play_scan>, nullptr, nullptr},
    {OP_MODE_SELECT_10, 0, run_mode_select_10, nullptr, take_mode_select_data},
    // The audio control page is there without a disc.
    {OP_MODE_SENSE_10, 0, run_disc_command<mode_sense_10>, nullptr, nullptr},
    {OP_READ_12, READY_MEDIUM, run_read, blocks_of_read_12, nullptr},
};

// What the drive does with an operation code it does not know.
constexpr packet_command UNKNOWN_COMMAND = {0, 0, run_unknown_command, nullptr, nullptr};

const packet_command& command_of(const uint8_t* packet) {
    const uint8_t operation = packet[PACKET_OPERATION];
    const auto found =
        std::find_if(std::begin(COMMANDS), std::end(COMMANDS),
                     [operation](const packet_command& row) { return row.operation == operation; });
    return found == std::end(COMMANDS) ? UNKNOWN_COMMAND : *found;
}

// The row's rules: true when the command may run, else it has failed.
bool passes_rules(const packet_command& command) {
    if (state.unit_attention && !(command.rules & ALLOWED_DURING_UNIT_ATTENTION)) {
        state.unit_attention = false;
        check_condition(SENSE_UNIT_ATTENTION, ASC_MEDIUM_MAY_HAVE_CHANGED);
        return false;
    }
    if ((command.rules & NEEDS_MEDIUM) && !medium_readable()) {
        check_condition(SENSE_NOT_READY, ASC_MEDIUM_NOT_PRESENT);
        return false;
    }
    if ((command.rules & WAITS_FOR_SPIN_UP) && drive_becoming_ready()) {
        check_condition(SENSE_NOT_READY, ASC_NOT_READY, ASCQ_BECOMING_READY);
        return false;
    }
    return true;
}

}  // namespace

void begin_packet_command(const uint8_t* packet) {
    if (!(command_of(packet).rules & REPORTS_SENSE)) {
        forget_sense();
    }
}

void run_packet_command(const uint8_t* packet) {
    const packet_command& command = command_of(packet);
    if (passes_rules(command)) {
        command.run(packet);
    }
}

void packet_data_arrived(const uint8_t* packet, const std::vector<uint8_t>& data) {
    const packet_command& command = command_of(packet);
    if (command.take) {
        command.take(data);
    }
}

uint32_t packet_seek_ms(const uint8_t* packet) {
    const packet_command& command = command_of(packet);
    if (!command.blocks_from) {
        return 0;
    }
    uint32_t count = 0;
    const uint32_t lba = command.blocks_from(packet, &count);
    return drive_seek_ms(lba, count);
}

void reset_packet_command_state() {
    state = command_state{};
}

void swap_packet_command_state() {
    std::swap(state, parked_state);
}

void drive_medium_changed() {
    state.tray_open = false;
    stop_audio_play();
    state.unit_attention = true;
    drive_spin_up();
}

bool drive_tray_open() {
    return state.tray_open;
}

bool drive_removal_prevented() {
    return state.removal_prevented;
}

}  // namespace pc_host::detail
