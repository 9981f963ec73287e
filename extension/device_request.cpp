// The served drive's device driver: READ LONG for sectors, IOCTL input for
// the medium-changed question.
#include "extension/device_request.h"

#include "extension/cd_drive.h"
#include "pc/resident.h"

namespace cdx {

// One request at a time: the handler is never entered twice.
uint8_t device_request_block[request::READ_SIZE];
uint8_t device_control_block[request::CONTROL_MEDIA_CHANGED_SIZE];

static void put16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

static void put32(uint8_t* at, uint32_t value) {
    put16(at, uint16_t(value));
    put16(at + 2, uint16_t(value >> 16));
}

static void clear_request(uint8_t length, uint8_t command) {
    for (uint8_t at = 0; at < request::READ_SIZE; ++at) {
        device_request_block[at] = 0;
    }
    device_request_block[request::LENGTH] = length;
    device_request_block[request::COMMAND] = command;
}

// Sends the request in device_request_block; 0 or the DOS error.
static uint16_t send_request() {
    pc::call_device_driver(served_drive.driver, pc::far_address_of(device_request_block));
    uint16_t status = uint16_t(device_request_block[request::STATUS] |
                               device_request_block[request::STATUS + 1] << 8);
    if ((status & request::STATUS_ERROR) == 0) {
        return pc::DOS_OK;
    }
    return uint16_t(request::FIRST_CRITICAL_ERROR + (status & request::STATUS_ERROR_CODE));
}

static uint16_t read_long(uint32_t sector, uint16_t count, pc::far_address buffer) {
    clear_request(request::READ_SIZE, request::COMMAND_READ_LONG);
    put32(device_request_block + request::READ_TRANSFER, buffer);
    put16(device_request_block + request::READ_COUNT, count);
    put32(device_request_block + request::READ_START, sector);
    return send_request();
}

// A drive that cannot answer, or does not know, counts as changed: the
// volume descriptor is then read again, which tells the truth.
static bool medium_changed() {
    clear_request(request::IOCTL_SIZE, request::COMMAND_IOCTL_INPUT);
    device_control_block[0] = request::CONTROL_MEDIA_CHANGED;
    device_control_block[1] = 0;
    put32(device_request_block + request::IOCTL_TRANSFER,
          pc::far_address_of(device_control_block));
    put16(device_request_block + request::IOCTL_LENGTH, request::CONTROL_MEDIA_CHANGED_SIZE);
    return send_request() != pc::DOS_OK || device_control_block[1] != request::MEDIA_NOT_CHANGED;
}

const sector_device driver_device = {read_long, medium_changed};

}  // namespace cdx
