// Requests to the served drive's device driver.
#include "extension/device_request.h"

#include "driver/request.h"
#include "extension/cd_drive.h"
#include "pc/resident.h"

namespace cdx {

// One request at a time: the handler is never entered twice.
driver::read_request device_read;
driver::ioctl_request device_ioctl;
uint8_t device_control_block[2];  // code, answer

static void start_request(driver::request_header& header, uint8_t length, uint8_t command) {
    header = driver::request_header{};
    header.length = length;
    header.command = command;
}

// Sends a request that lies in our memory; 0 or the DOS error.
static uint16_t send_request(driver::request_header& header) {
    send_to_driver(served_drive, pc::far_address_of(&header));
    if ((header.status & driver::STATUS_ERROR) == 0) {
        return pc::DOS_OK;
    }
    return uint16_t(FIRST_CRITICAL_ERROR + (header.status & driver::STATUS_ERROR_CODE));
}

static uint16_t read_long(uint32_t sector, uint16_t count, pc::far_address buffer) {
    start_request(device_read.header, sizeof device_read, driver::COMMAND_READ_LONG);
    device_read.addressing_mode = driver::ADDRESSING_HSG;
    device_read.transfer_address = buffer;
    device_read.sector_count = count;
    device_read.start_sector = sector;
    device_read.read_mode = driver::READ_MODE_COOKED;
    device_read.interleave_size = 0;
    device_read.interleave_skip = 0;
    return send_request(device_read.header);
}

// A drive that cannot answer, or does not know, counts as changed: the
// volume descriptor is then read again, which tells the truth.
static bool medium_changed() {
    start_request(device_ioctl.header, sizeof device_ioctl, driver::COMMAND_IOCTL_INPUT);
    device_control_block[0] = driver::IOCTL_IN_MEDIA_CHANGED;
    device_control_block[1] = driver::MEDIA_DONT_KNOW;
    device_ioctl.media_descriptor = 0;
    device_ioctl.transfer_address = pc::far_address_of(device_control_block);
    device_ioctl.length = sizeof device_control_block;
    device_ioctl.start_sector = 0;
    device_ioctl.volume_id = 0;
    return send_request(device_ioctl.header) != pc::DOS_OK ||
           device_control_block[1] != driver::MEDIA_NOT_CHANGED;
}

const sector_device driver_device = {read_long, medium_changed};

}  // namespace cdx
