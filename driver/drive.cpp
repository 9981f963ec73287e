// Packet commands of the driver: one place where the drive's answer is
// judged, sense data mapped and a change of disc handled.
#include "driver/drive.h"

#include "atapi/atapi.h"
#include "dosabi/device_request.h"
#include "driver/driver.h"
#include "driver/units.h"

namespace driver {

namespace {

// Sense keys (the high nibble of the Error register) and the additional
// sense codes the driver tells apart.
constexpr uint8_t SENSE_NOT_READY = 0x2;
constexpr uint8_t SENSE_MEDIUM_ERROR = 0x3;
constexpr uint8_t SENSE_HARDWARE_ERROR = 0x4;
constexpr uint8_t SENSE_ILLEGAL_REQUEST = 0x5;
constexpr uint8_t SENSE_UNIT_ATTENTION = 0x6;
constexpr uint8_t ASC_ANY = 0xFF;
// The additional sense code and its qualifier of "becoming ready" (a disc
// spinning up), as request_sense_code gives them.
constexpr uint16_t SENSE_BECOMING_READY = 0x0104;
constexpr uint8_t ASC_LBA_OUT_OF_RANGE = 0x21;
constexpr uint8_t ASC_INCOMPATIBLE_MEDIUM = 0x30;
constexpr uint8_t ASC_ILLEGAL_MODE_FOR_TRACK = 0x64;
constexpr unsigned SENSE_KEY_SHIFT = 12;  // in the result: Error x 256 + Status
constexpr uint16_t SENSE_KEY_BITS = 0x0F;

// REQUEST SENSE: the allocation length and where the code lies.
constexpr uint8_t SENSE_LENGTH = 18;
constexpr size_t SENSE_PACKET_ALLOCATION = 4;
constexpr size_t SENSE_REPLY_CODE = 12;
constexpr size_t SENSE_REPLY_QUALIFIER = 13;
constexpr unsigned QUALIFIER_SHIFT = 8;

// The largest block the drive may hand over at once: whole sectors.
constexpr uint16_t READ_BYTE_COUNT_LIMIT = 0xF800;

struct sense_rule {
    uint8_t key;
    uint8_t code;  // ASC_ANY: every code of the key
    uint8_t error;
};

// The drive's sense as the error DOS shows its user ("Not ready reading
// drive D", "Sector not found"): the first rule that fits decides, so a
// key's particular codes come before the row for all its codes.
constexpr sense_rule SENSE_RULES[] = {
    // No disc, the tray open, a disc still spinning up: putting a disc in
    // or waiting mends it, which is what "not ready" asks the user to do.
    {SENSE_NOT_READY, ASC_ANY, dosabi::ERROR_NOT_READY},
    // The drive cannot read this disc at all (a blank, a format it does not
    // know): the disc is the matter, not one of its sectors.
    {SENSE_MEDIUM_ERROR, ASC_INCOMPATIBLE_MEDIUM, dosabi::ERROR_UNKNOWN_MEDIA},
    // Any other medium error is a sector that does not read (a scratch,
    // dirt): the read failed where the disc is damaged.
    {SENSE_MEDIUM_ERROR, ASC_ANY, dosabi::ERROR_READ_FAULT},
    // The drive itself failed during the command: to DOS, a read that failed.
    {SENSE_HARDWARE_ERROR, ASC_ANY, dosabi::ERROR_READ_FAULT},
    // A sector past the end of the disc: the address names no sector.
    {SENSE_ILLEGAL_REQUEST, ASC_LBA_OUT_OF_RANGE, dosabi::ERROR_SECTOR_NOT_FOUND},
    // The disc in the tray cannot answer this request (data asked of an
    // audio disc): the medium is of the wrong kind for it.
    {SENSE_ILLEGAL_REQUEST, ASC_INCOMPATIBLE_MEDIUM, dosabi::ERROR_UNKNOWN_MEDIA},
    // A data read of an audio track (a mixed disc's track 2): the track's
    // mode is the wrong kind, no sector is damaged.
    {SENSE_ILLEGAL_REQUEST, ASC_ILLEGAL_MODE_FOR_TRACK, dosabi::ERROR_UNKNOWN_MEDIA},
    // The disc changed (or the drive was reset) since the last command: the
    // extension must read the disc afresh. run_drive_command has already
    // tried once more; a second change in a row ends here.
    {SENSE_UNIT_ATTENTION, ASC_ANY, dosabi::ERROR_INVALID_DISK_CHANGE},
};
// No rule fits (another illegal request, a key a read should not give, or
// sense data the drive did not hand over): no other error would be true,
// so "general failure", which claims nothing about disc or address.
constexpr uint8_t SENSE_FALLBACK_ERROR = dosabi::ERROR_GENERAL_FAILURE;

uint16_t failure(uint8_t error) {
    return static_cast<uint16_t>(DRIVE_FAILED | error);
}

// What one command came to: the library's result, and above it a mark when
// the drive brought the bytes the command must bring. One 32-bit value, so
// that it comes back in a register, not through memory.
enum class drive_answer : uint32_t {};
constexpr uint32_t ANSWER_RESULT_BITS = 0xFFFF;
constexpr uint32_t ANSWER_COMPLETE = 0x10000;

constexpr uint16_t result_of(drive_answer answer) {
    return static_cast<uint16_t>(static_cast<uint32_t>(answer) & ANSWER_RESULT_BITS);
}
constexpr bool is_complete(drive_answer answer) {
    return (static_cast<uint32_t>(answer) & ANSWER_COMPLETE) != 0;
}

drive_answer issue(const drive_command& command) {
    atapi::ata_command& record = atapi::command_record();
    for (size_t i = 0; i < PACKET_BYTES; ++i) {
        record.packet[i] = command.packet[i];
    }
    record.timeout = COMMAND_TIMEOUT_MS;
    record.data_in = atapi::data_buffer();
    record.data_in_length = atapi::DATA_BUFFER_SIZE;
    record.cylinder = READ_BYTE_COUNT_LIMIT;
    record.flags = command.reply == reply_place::dos_memory ? atapi::FAR_INPUT : 0;
    record.data_in_far = command.far_data;
    record.data_in_far_length = command.far_length;
    record.data_out = atapi::data_buffer();
    record.data_out_length = command.data_out_length;
    for (uint16_t i = 0; i < command.data_out_length; ++i) {
        atapi::data_buffer()[i] = command.data_out[i];
    }
    const uint16_t result = atapi::issue_command(record);
    const uint32_t complete = record.bytes_in >= command.expected_bytes ? ANSWER_COMPLETE : 0;
    const drive_answer answer = static_cast<drive_answer>(result | complete);
    record.data_out_length = atapi::DATA_BUFFER_SIZE;
    record.flags = 0;
    record.cylinder = atapi::DEFAULT_BYTE_COUNT_LIMIT;
    return answer;
}

// Sends REQUEST SENSE: the additional sense code of the latest failure in
// the low byte and its qualifier in the high byte, or ASC_ANY when the
// drive does not say.
uint16_t request_sense_code() {
    drive_command sense{};
    sense.packet[0] = atapi::SCSI_REQUEST_SENSE;
    sense.packet[SENSE_PACKET_ALLOCATION] = SENSE_LENGTH;
    sense.expected_bytes = SENSE_REPLY_QUALIFIER + 1;
    const drive_answer answer = issue(sense);
    if (result_of(answer) != atapi::RESULT_OK || !is_complete(answer)) {
        return ASC_ANY;
    }
    const uint8_t* reply = atapi::data_buffer();
    return static_cast<uint16_t>(reply[SENSE_REPLY_CODE] | reply[SENSE_REPLY_QUALIFIER]
                                                               << QUALIFIER_SHIFT);
}

uint8_t error_of_sense(uint8_t key, uint8_t code) {
    for (const sense_rule& rule : SENSE_RULES) {
        if (rule.key == key && (rule.code == ASC_ANY || rule.code == code)) {
            return rule.error;
        }
    }
    return SENSE_FALLBACK_ERROR;
}

// Why a failed try is worth another: the disc changed (once), or the drive
// is spinning a disc up (until the driver's time limit).
enum class try_again : uint8_t { no, disc_changed, becoming_ready };

// One try: DRIVE_OK or a failure, and whether to try again.
uint16_t try_once(const drive_command& command, try_again* again) {
    *again = try_again::no;
    const drive_answer answer = issue(command);
    const uint16_t result = result_of(answer);
    if (result == atapi::RESULT_OK) {
        return is_complete(answer) ? DRIVE_OK : failure(dosabi::ERROR_READ_FAULT);
    }
    if (atapi::is_library_failure(result)) {
        // The drive stopped answering, or answered out of step: start it
        // afresh for the next request.
        atapi::reset_device();
        return failure(dosabi::ERROR_NOT_READY);
    }
    const uint8_t key = static_cast<uint8_t>((result >> SENSE_KEY_SHIFT) & SENSE_KEY_BITS);
    const uint16_t code = request_sense_code();
    if (key == SENSE_UNIT_ATTENTION) {
        *again = try_again::disc_changed;
        current_unit().media_changed = true;
        current_unit().play = audio_play{};  // the play was the old disc's
    } else if (key == SENSE_NOT_READY && code == SENSE_BECOMING_READY) {
        *again = try_again::becoming_ready;
    }
    return failure(error_of_sense(key, static_cast<uint8_t>(code)));
}

}  // namespace

// A disc put in spins up for a few seconds, in which the drive answers "not
// ready, becoming ready": the first request after a change waits that out
// instead of failing, up to the time limit of one drive command.
uint16_t run_drive_command(const drive_command& command) {
    const uint32_t start = pc::monotonic_ms();
    bool changed_before = false;
    for (;;) {
        try_again again;
        const uint16_t outcome = try_once(command, &again);
        if (again == try_again::disc_changed) {
            if (changed_before) {
                return outcome;
            }
            changed_before = true;
        } else if (again == try_again::no || pc::monotonic_ms() - start > COMMAND_TIMEOUT_MS) {
            return outcome;
        }
    }
}

uint16_t run_no_data_command(uint8_t operation, size_t bits_at, uint8_t bits) {
    drive_command command{};
    command.packet[0] = operation;
    command.packet[bits_at] |= bits;
    return run_drive_command(command);
}

uint16_t test_unit_ready() {
    return run_no_data_command(atapi::SCSI_TEST_UNIT_READY, 0, 0);
}

bool take_media_changed() {
    const bool changed = current_unit().media_changed;
    current_unit().media_changed = false;
    return changed;
}

void mark_media_changed() {
    current_unit().media_changed = true;
}

const uint8_t* drive_reply() {
    return atapi::data_buffer();
}

void put_big_endian(uint8_t* bytes, uint32_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        bytes[count - 1 - i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t big_endian(const uint8_t* bytes, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

}  // namespace driver
