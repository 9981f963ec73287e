// Requests to the served drive's device driver.
#include "extension/driver_device.h"

#include <cstddef>

#include "extension/cd_drive.h"
#include "pc/resident.h"

namespace cdx {

device_requests* driver_requests;

namespace {

void start_request(dosabi::request_header& header, uint8_t length, uint8_t command) {
    header = dosabi::request_header{};
    header.length = length;
    header.command = command;
}

// Sends a request that lies in our memory; 0 or the DOS error.
uint16_t send_request(const cd_drive& cd, dosabi::request_header& header) {
    send_to_driver(cd, pc::far_address_of(&header));
    if ((header.status & dosabi::STATUS_ERROR) == 0) {
        return dosabi::DOS_OK;
    }
    return static_cast<uint16_t>(FIRST_CRITICAL_ERROR +
                                 (header.status & dosabi::STATUS_ERROR_CODE));
}

// The served drive is the device's handle.
uint16_t read_long(void* handle, uint32_t sector, uint16_t count, pc::far_address buffer) {
    const cd_drive& cd = *static_cast<const cd_drive*>(handle);
    dosabi::read_request& request = driver_requests->read;
    start_request(request.header, sizeof request, dosabi::COMMAND_READ_LONG);
    request.addressing_mode = dosabi::ADDRESSING_HSG;
    request.transfer_address = buffer;
    request.sector_count = count;
    request.start_sector = sector;
    request.read_mode = dosabi::READ_MODE_COOKED;
    request.interleave_size = 0;
    request.interleave_skip = 0;
    return send_request(cd, request.header);
}

// A drive that cannot answer, or does not know, counts as changed: the
// volume descriptor is then read again, which tells the truth.
bool medium_changed(void* handle) {
    const cd_drive& cd = *static_cast<const cd_drive*>(handle);
    dosabi::ioctl_request& request = driver_requests->ioctl;
    uint8_t* control = driver_requests->control_block;
    start_request(request.header, sizeof request, dosabi::COMMAND_IOCTL_INPUT);
    control[0] = dosabi::IOCTL_IN_MEDIA_CHANGED;
    control[1] = dosabi::MEDIA_DONT_KNOW;
    request.media_descriptor = 0;
    request.transfer_address = pc::far_address_of(control);
    request.length = sizeof driver_requests->control_block;
    request.start_sector = 0;
    request.volume_id = 0;
    return send_request(cd, request.header) != dosabi::DOS_OK ||
           control[1] != dosabi::MEDIA_NOT_CHANGED;
}

}  // namespace

const sector_device driver_device = {read_long, medium_changed};

}  // namespace cdx
