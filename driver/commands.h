// The command handlers of the driver core and what they share; not for
// the machine's entry code (driver.h) or an extension (request.h).
#pragma once

#include <cstdint>

#include "dosabi/device_request.h"
#include "driver/driver.h"

namespace driver {

// A copy of one request, as long as the largest one, seen as the command's
// own layout.
union request_copy {
    uint8_t bytes[dosabi::LARGEST_REQUEST];
    dosabi::request_header header;
    dosabi::init_request init;
    dosabi::ioctl_request ioctl;
    dosabi::read_request read;
    dosabi::play_request play;
};

// Each handler works on the copy and answers the status word; the
// dispatcher writes the copy back. INIT's code (namespace init) runs once
// and lies where DOS takes the memory back after it.
namespace init {
uint16_t handle_init(request_copy& request);
}
uint16_t handle_ioctl_input(request_copy& request);
uint16_t handle_ioctl_output(request_copy& request);
uint16_t handle_read_long(request_copy& request);
uint16_t handle_seek(request_copy& request);  // SEEK and READ LONG PREFETCH

// The status word of a drive outcome (drive.h).
uint16_t status_of(uint16_t drive_outcome);

const driver_image& image();
// INIT found a drive and the driver stayed: requests may use it.
namespace init {
void set_drive_bound(bool bound);
}

// True when `bytes` from the caller's linear address end at or below FFFF:FFFF,
// the last byte a real-mode address reaches: a transfer or control block
// that ran further would wrap onto FFFF:0000 (or onto the start of its
// segment) and overwrite what lies there.
inline bool fits_in_memory(uint32_t linear, uint32_t bytes) {
    return linear + bytes <= pc::CONVENTIONAL_MEMORY_BYTES;
}

// Where the last read or seek left the head, as an HSG sector.
uint32_t head_location();
void set_head_location(uint32_t sector);

// The sector of an HSG or Red Book address; false when the address is
// not one (a mode the interface lacks, a frame or second out of range, a
// time before the lead-in ends).
bool sector_of(uint8_t addressing_mode, uint32_t address, uint32_t* sector);
// The address of a sector in that mode (HSG or Red Book).
uint32_t address_of(uint8_t addressing_mode, uint32_t sector);

}  // namespace driver
