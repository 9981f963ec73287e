// IOCTL input and output: the control block at the transfer address names
// what is asked (its first byte) and receives the answer.
#include "atapi/atapi.h"
#include "driver/audio.h"
#include "driver/commands.h"
#include "driver/drive.h"
#include "driver/units.h"
#include "pc/byte_order.h"

namespace driver {

namespace {

// The largest control block the driver reads or writes.
constexpr uint16_t CONTROL_BLOCK_SIZE = 11;

// START STOP UNIT byte 4 and PREVENT ALLOW MEDIUM REMOVAL byte 4.
constexpr size_t START_STOP_BITS = 4;
constexpr uint8_t START_STOP_EJECT = 0x02;       // LoEj, Start clear
constexpr uint8_t START_STOP_CLOSE_TRAY = 0x03;  // LoEj and Start
constexpr size_t PREVENT_BITS = 4;
constexpr uint8_t PREVENT_REMOVAL = 0x01;

// READ CAPACITY: eight bytes, the last block's address first.
constexpr uint32_t CAPACITY_BYTES = 8;
constexpr size_t ADDRESS_BYTES = 4;

// Where the fields of the control blocks lie.
constexpr size_t BLOCK_CODE = 0;
constexpr size_t BLOCK_VALUE = 1;       // header address, status, sectors, answer, lock
constexpr size_t BLOCK_MODE = 1;        // head location and sector size: the mode asked
constexpr size_t BLOCK_MODE_VALUE = 2;  // ... and the answer after it
constexpr uint16_t SIZE_HEADER_ADDRESS = 5;
constexpr uint16_t SIZE_HEAD_LOCATION = 6;
constexpr uint16_t SIZE_DEVICE_STATUS = 5;
constexpr uint16_t SIZE_SECTOR_SIZE = 4;
constexpr uint16_t SIZE_VOLUME_SIZE = 5;
constexpr uint16_t SIZE_MEDIA_CHANGED = 2;
constexpr uint16_t SIZE_LOCK_DOOR = 2;
constexpr uint16_t SIZE_CODE_ONLY = 1;
constexpr uint16_t SIZE_AUDIO_CHANNELS = 9;
constexpr uint16_t SIZE_AUDIO_DISK = 7;
constexpr uint16_t SIZE_AUDIO_TRACK = 7;
constexpr uint16_t SIZE_Q_CHANNEL = 11;
constexpr uint16_t SIZE_UPC = 11;
constexpr uint16_t SIZE_AUDIO_STATUS = 11;

uint16_t volume_size(uint8_t* block) {
    drive_command capacity{};
    capacity.packet[0] = PACKET_READ_CAPACITY;
    capacity.expected_bytes = CAPACITY_BYTES;
    const uint16_t outcome = run_drive_command(capacity);
    if (!drive_failed(outcome)) {
        pc::store_le32(block + BLOCK_VALUE, big_endian(drive_reply(), ADDRESS_BYTES) + 1);
    }
    return status_of(outcome);
}

uint16_t device_status(uint8_t* block) {
    uint32_t bits = dosabi::DEVICE_RED_BOOK | dosabi::DEVICE_AUDIO | dosabi::DEVICE_AUDIO_CHANNELS;
    if (current_unit().door_open) {
        bits |= dosabi::DEVICE_DOOR_OPEN;
    }
    if (!current_unit().door_locked) {
        bits |= dosabi::DEVICE_DOOR_UNLOCKED;
    }
    const uint16_t outcome = test_unit_ready();
    if (drive_failed(outcome) && drive_error_code(outcome) == dosabi::ERROR_NOT_READY) {
        bits |= dosabi::DEVICE_NO_DISC;
    }
    pc::store_le32(block + BLOCK_VALUE, bits);
    return dosabi::STATUS_DONE;
}

// A change already seen is reported first; otherwise the drive is asked,
// and a drive that cannot tell (no disc) gives "don't know".
uint16_t media_changed(uint8_t* block) {
    uint8_t answer = dosabi::MEDIA_CHANGED;
    if (!take_media_changed()) {
        const bool ready = !drive_failed(test_unit_ready());
        if (!take_media_changed()) {
            answer = ready ? dosabi::MEDIA_NOT_CHANGED : dosabi::MEDIA_DONT_KNOW;
        }
    }
    block[BLOCK_VALUE] = answer;
    return dosabi::STATUS_DONE;
}

uint16_t header_address(uint8_t* block) {
    pc::store_le32(block + BLOCK_VALUE, image().header_address);
    return dosabi::STATUS_DONE;
}

uint16_t head_location_answer(uint8_t* block) {
    if (block[BLOCK_MODE] != dosabi::ADDRESSING_HSG &&
        block[BLOCK_MODE] != dosabi::ADDRESSING_RED_BOOK) {
        return dosabi::error_status(dosabi::ERROR_UNKNOWN_COMMAND);
    }
    pc::store_le32(block + BLOCK_MODE_VALUE, address_of(block[BLOCK_MODE], head_location()));
    return dosabi::STATUS_DONE;
}

uint16_t sector_size(uint8_t* block) {
    if (block[BLOCK_MODE] != dosabi::READ_MODE_COOKED) {
        return dosabi::error_status(dosabi::ERROR_UNKNOWN_COMMAND);  // raw mode is not offered
    }
    pc::store_le16(block + BLOCK_MODE_VALUE, dosabi::COOKED_SECTOR_SIZE);
    return dosabi::STATUS_DONE;
}

uint16_t eject(uint8_t*) {
    const uint16_t outcome =
        run_no_data_command(PACKET_START_STOP_UNIT, START_STOP_BITS, START_STOP_EJECT);
    if (!drive_failed(outcome)) {
        current_unit().door_open = true;
        mark_media_changed();
    }
    return status_of(outcome);
}

uint16_t lock_door(uint8_t* block) {
    const bool lock = block[BLOCK_VALUE] != 0;
    const uint16_t outcome =
        run_no_data_command(PACKET_PREVENT_ALLOW, PREVENT_BITS, lock ? PREVENT_REMOVAL : 0);
    if (!drive_failed(outcome)) {
        current_unit().door_locked = lock;
    }
    return status_of(outcome);
}

uint16_t reset_drive(uint8_t*) {
    return atapi::reset_device() == atapi::RESULT_OK
               ? dosabi::STATUS_DONE
               : dosabi::error_status(dosabi::ERROR_NOT_READY);
}

uint16_t close_tray(uint8_t*) {
    const uint16_t outcome =
        run_no_data_command(PACKET_START_STOP_UNIT, START_STOP_BITS, START_STOP_CLOSE_TRAY);
    if (!drive_failed(outcome)) {
        current_unit().door_open = false;
    }
    return status_of(outcome);
}

// One code of a control block: its size and what answers it.
struct control_code {
    uint8_t code;
    uint16_t size;
    uint16_t (*answer)(uint8_t* block);
};

constexpr control_code INPUT_CODES[] = {
    {dosabi::IOCTL_IN_DEVICE_HEADER, SIZE_HEADER_ADDRESS, header_address},
    {dosabi::IOCTL_IN_HEAD_LOCATION, SIZE_HEAD_LOCATION, head_location_answer},
    {dosabi::IOCTL_IN_DEVICE_STATUS, SIZE_DEVICE_STATUS, device_status},
    {dosabi::IOCTL_IN_SECTOR_SIZE, SIZE_SECTOR_SIZE, sector_size},
    {dosabi::IOCTL_IN_VOLUME_SIZE, SIZE_VOLUME_SIZE, volume_size},
    {dosabi::IOCTL_IN_MEDIA_CHANGED, SIZE_MEDIA_CHANGED, media_changed},
    {dosabi::IOCTL_IN_AUDIO_CHANNELS, SIZE_AUDIO_CHANNELS, audio_channel_info},
    {dosabi::IOCTL_IN_AUDIO_DISK, SIZE_AUDIO_DISK, audio_disk_info},
    {dosabi::IOCTL_IN_AUDIO_TRACK, SIZE_AUDIO_TRACK, audio_track_info},
    {dosabi::IOCTL_IN_Q_CHANNEL, SIZE_Q_CHANNEL, audio_q_channel},
    {dosabi::IOCTL_IN_UPC, SIZE_UPC, audio_upc},
    {dosabi::IOCTL_IN_AUDIO_STATUS, SIZE_AUDIO_STATUS, audio_status_info},
};

constexpr control_code OUTPUT_CODES[] = {
    {dosabi::IOCTL_OUT_EJECT, SIZE_CODE_ONLY, eject},
    {dosabi::IOCTL_OUT_LOCK_DOOR, SIZE_LOCK_DOOR, lock_door},
    {dosabi::IOCTL_OUT_RESET, SIZE_CODE_ONLY, reset_drive},
    {dosabi::IOCTL_OUT_CLOSE_TRAY, SIZE_CODE_ONLY, close_tray},
    {dosabi::IOCTL_OUT_AUDIO_CHANNELS, SIZE_AUDIO_CHANNELS, audio_channel_control},
};

// What becomes of the control block once its code is answered: IOCTL input
// hands the answer back to the caller in it, IOCTL output only reads it.
enum class block_answer : uint8_t { not_returned, returned };

// Reads the control block, finds its code among the codes (unknown codes:
// "unknown command"), checks that the caller's block holds the answer and
// has it answered; the block is written back when the answer is returned.
// The request's length becomes the bytes moved.
uint16_t answer_control_block(dosabi::ioctl_request& ioctl, const control_code* codes, size_t count,
                              block_answer answer) {
    uint8_t block[CONTROL_BLOCK_SIZE] = {};
    // Normalized, so that the block's bytes do not wrap inside its segment;
    // a block that would run past FFFF:FFFF is refused.
    const uint32_t linear = pc::linear_address(ioctl.transfer_address);
    const pc::far_address at = pc::far_address_of_linear(linear);
    const uint16_t given = ioctl.length;
    ioctl.length = 0;
    pc::far_copy_in(at, block, SIZE_CODE_ONLY);
    for (const control_code* code_at = codes; code_at != codes + count; ++code_at) {
        const control_code& code = *code_at;
        if (code.code != block[BLOCK_CODE]) {
            continue;
        }
        if (given < code.size) {
            return dosabi::error_status(dosabi::ERROR_BAD_REQUEST_LENGTH);
        }
        if (!fits_in_memory(linear, code.size)) {
            return dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE);
        }
        pc::far_copy_in(at, block, code.size);
        const uint16_t status = code.answer(block);
        if (status == dosabi::STATUS_DONE) {
            if (answer == block_answer::returned) {
                pc::far_copy_out(at, block, code.size);
            }
            ioctl.length = code.size;
        }
        return status;
    }
    return dosabi::error_status(dosabi::ERROR_UNKNOWN_COMMAND);
}

}  // namespace

uint16_t handle_ioctl_input(request_copy& request) {
    return answer_control_block(request.ioctl, INPUT_CODES,
                                sizeof INPUT_CODES / sizeof INPUT_CODES[0], block_answer::returned);
}

uint16_t handle_ioctl_output(request_copy& request) {
    return answer_control_block(request.ioctl, OUTPUT_CODES,
                                sizeof OUTPUT_CODES / sizeof OUTPUT_CODES[0],
                                block_answer::not_returned);
}

}  // namespace driver
