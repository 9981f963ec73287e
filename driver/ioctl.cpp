// IOCTL input and output: the control block at the transfer address names
// what is asked (its first byte) and receives the answer.
#include "atapi/atapi.h"
#include "driver/commands.h"
#include "driver/drive.h"

namespace driver {

namespace {

// The largest control block the driver reads or writes.
constexpr uint16_t CONTROL_BLOCK_SIZE = 8;

// START STOP UNIT byte 4 and PREVENT ALLOW MEDIUM REMOVAL byte 4.
constexpr size_t START_STOP_BITS = 4;
constexpr uint8_t START_STOP_EJECT = 0x02;       // LoEj, Start clear
constexpr uint8_t START_STOP_CLOSE_TRAY = 0x03;  // LoEj and Start
constexpr size_t PREVENT_BITS = 4;
constexpr uint8_t PREVENT_REMOVAL = 0x01;

// READ CAPACITY: eight bytes, the last block's address first.
constexpr uint32_t CAPACITY_BYTES = 8;
constexpr size_t ADDRESS_BYTES = 4;

bool door_open;
bool door_locked;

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

void put_word(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void put_dword(uint8_t* at, uint32_t value) {
    put_word(at, static_cast<uint16_t>(value));
    put_word(at + 2, static_cast<uint16_t>(value >> 16));
}

uint16_t simple_command(uint8_t operation, size_t byte, uint8_t bits) {
    drive_command command{};
    command.packet[0] = operation;
    command.packet[byte] = bits;
    return run_drive_command(command);
}

// The drive's answer to TEST UNIT READY.
uint16_t test_unit() {
    return simple_command(PACKET_TEST_UNIT_READY, 0, PACKET_TEST_UNIT_READY);
}

uint16_t volume_size(uint8_t* block) {
    drive_command capacity{};
    capacity.packet[0] = PACKET_READ_CAPACITY;
    capacity.expected_bytes = CAPACITY_BYTES;
    const uint16_t outcome = run_drive_command(capacity);
    if (!drive_failed(outcome)) {
        put_dword(block + BLOCK_VALUE, big_endian(drive_reply(), ADDRESS_BYTES) + 1);
    }
    return status_of(outcome);
}

uint16_t device_status(uint8_t* block) {
    uint32_t bits = DEVICE_RED_BOOK;
    if (door_open) {
        bits |= DEVICE_DOOR_OPEN;
    }
    if (!door_locked) {
        bits |= DEVICE_DOOR_UNLOCKED;
    }
    const uint16_t outcome = test_unit();
    if (drive_failed(outcome) && drive_error_code(outcome) == ERROR_NOT_READY) {
        bits |= DEVICE_NO_DISC;
    }
    put_dword(block + BLOCK_VALUE, bits);
    return STATUS_DONE;
}

// A change already seen is reported first; otherwise the drive is asked,
// and a drive that cannot tell (no disc) gives "don't know".
uint16_t media_changed(uint8_t* block) {
    uint8_t answer = MEDIA_CHANGED;
    if (!take_media_changed()) {
        const bool ready = !drive_failed(test_unit());
        if (!take_media_changed()) {
            answer = ready ? MEDIA_NOT_CHANGED : MEDIA_DONT_KNOW;
        }
    }
    block[BLOCK_VALUE] = answer;
    return STATUS_DONE;
}

// The size each input code needs, 0 for a code the driver does not answer.
uint16_t input_size(uint8_t code) {
    switch (code) {
        case IOCTL_IN_DEVICE_HEADER:
            return SIZE_HEADER_ADDRESS;
        case IOCTL_IN_HEAD_LOCATION:
            return SIZE_HEAD_LOCATION;
        case IOCTL_IN_DEVICE_STATUS:
            return SIZE_DEVICE_STATUS;
        case IOCTL_IN_SECTOR_SIZE:
            return SIZE_SECTOR_SIZE;
        case IOCTL_IN_VOLUME_SIZE:
            return SIZE_VOLUME_SIZE;
        case IOCTL_IN_MEDIA_CHANGED:
            return SIZE_MEDIA_CHANGED;
        default:
            return 0;
    }
}

uint16_t answer_input(uint8_t* block) {
    switch (block[BLOCK_CODE]) {
        case IOCTL_IN_DEVICE_HEADER:
            put_dword(block + BLOCK_VALUE, image().header_address);
            return STATUS_DONE;
        case IOCTL_IN_HEAD_LOCATION:
            if (block[BLOCK_MODE] != ADDRESSING_HSG && block[BLOCK_MODE] != ADDRESSING_RED_BOOK) {
                return error_status(ERROR_UNKNOWN_COMMAND);
            }
            put_dword(block + BLOCK_MODE_VALUE, address_of(block[BLOCK_MODE], head_location()));
            return STATUS_DONE;
        case IOCTL_IN_DEVICE_STATUS:
            return device_status(block);
        case IOCTL_IN_SECTOR_SIZE:
            if (block[BLOCK_MODE] != READ_MODE_COOKED) {
                return error_status(ERROR_UNKNOWN_COMMAND);  // raw mode is not offered
            }
            put_word(block + BLOCK_MODE_VALUE, COOKED_SECTOR_SIZE);
            return STATUS_DONE;
        case IOCTL_IN_VOLUME_SIZE:
            return volume_size(block);
        default:
            return media_changed(block);
    }
}

uint16_t output_size(uint8_t code) {
    switch (code) {
        case IOCTL_OUT_EJECT:
        case IOCTL_OUT_RESET:
        case IOCTL_OUT_CLOSE_TRAY:
            return SIZE_CODE_ONLY;
        case IOCTL_OUT_LOCK_DOOR:
            return SIZE_LOCK_DOOR;
        default:
            return 0;
    }
}

uint16_t carry_out(const uint8_t* block) {
    uint16_t outcome = DRIVE_OK;
    switch (block[BLOCK_CODE]) {
        case IOCTL_OUT_EJECT:
            outcome = simple_command(PACKET_START_STOP_UNIT, START_STOP_BITS, START_STOP_EJECT);
            if (!drive_failed(outcome)) {
                door_open = true;
                mark_media_changed();
            }
            return status_of(outcome);
        case IOCTL_OUT_LOCK_DOOR: {
            const bool lock = block[BLOCK_VALUE] != 0;
            outcome =
                simple_command(PACKET_PREVENT_ALLOW, PREVENT_BITS, lock ? PREVENT_REMOVAL : 0);
            if (!drive_failed(outcome)) {
                door_locked = lock;
            }
            return status_of(outcome);
        }
        case IOCTL_OUT_RESET:
            return atapi::reset_device() == atapi::RESULT_OK ? STATUS_DONE
                                                             : error_status(ERROR_NOT_READY);
        default:  // IOCTL_OUT_CLOSE_TRAY
            outcome =
                simple_command(PACKET_START_STOP_UNIT, START_STOP_BITS, START_STOP_CLOSE_TRAY);
            if (!drive_failed(outcome)) {
                door_open = false;
            }
            return status_of(outcome);
    }
}

// Reads the control block, checks that its code is one the driver answers
// and that the caller's block holds its answer; size_of gives the size.
uint16_t read_control_block(const ioctl_request& ioctl, uint8_t* block,
                            uint16_t (*size_of)(uint8_t), uint16_t* size) {
    pc::far_copy_in(ioctl.transfer_address, block, SIZE_CODE_ONLY);
    *size = size_of(block[BLOCK_CODE]);
    if (*size == 0) {
        return error_status(ERROR_UNKNOWN_COMMAND);
    }
    if (ioctl.length < *size) {
        return error_status(ERROR_BAD_REQUEST_LENGTH);
    }
    pc::far_copy_in(ioctl.transfer_address, block, *size);
    return STATUS_DONE;
}

}  // namespace

uint16_t handle_ioctl_input(request_copy& request) {
    ioctl_request& ioctl = request.ioctl;
    uint8_t block[CONTROL_BLOCK_SIZE] = {};
    uint16_t size = 0;
    uint16_t status = read_control_block(ioctl, block, input_size, &size);
    if (status != STATUS_DONE) {
        ioctl.length = 0;
        return status;
    }
    status = answer_input(block);
    if (status != STATUS_DONE) {
        ioctl.length = 0;
        return status;
    }
    pc::far_copy_out(ioctl.transfer_address, block, size);
    ioctl.length = size;
    return status;
}

uint16_t handle_ioctl_output(request_copy& request) {
    ioctl_request& ioctl = request.ioctl;
    uint8_t block[CONTROL_BLOCK_SIZE] = {};
    uint16_t size = 0;
    uint16_t status = read_control_block(ioctl, block, output_size, &size);
    if (status == STATUS_DONE) {
        status = carry_out(block);
    }
    ioctl.length = status == STATUS_DONE ? size : 0;
    return status;
}

}  // namespace driver
