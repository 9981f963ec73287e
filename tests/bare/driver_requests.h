// Requests to the driver core as DOS would send them, for the bare kernel's
// checks and its read benchmark: INIT at one or two IDE positions, READ
// LONG of cooked sectors into conventional memory at DRIVER_DATA.
#pragma once

#include <cstdint>

#include "dosabi/device_request.h"
#include "pc/pc.h"

namespace bare_tests {

// Where READ LONG puts the sectors: 64 KB of free conventional memory below
// the kernel, room for 32 of them.
constexpr pc::far_address DRIVER_DATA = pc::make_far_address(0x4000, 0x0000);

// The driver's device header, as INIT filled it in.
const dosabi::device_header& driver_header();

// INIT with "/D:TORV_ZK0 /I:position" (1-6), with a second position
// ("/I:35") when one is given; the request's status. Later requests go to
// unit 0.
uint16_t init_driver(uint8_t position, uint8_t second_position = 0);

// The unit (subunit) the later requests go to.
void set_driver_unit(uint8_t unit);

// READ LONG of count cooked sectors from `sector` (HSG) to DRIVER_DATA, on
// the unit set; the request's status.
uint16_t driver_read(uint32_t sector, uint16_t count);

// The bytes at a real-mode address (the kernel's memory is flat).
inline const uint8_t* bytes_at(pc::far_address address) {
    return reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(pc::linear_address(address)));
}

}  // namespace bare_tests
