// ZKCD_DRV.SYS's core: one request of DOS or a CD-ROM extension at a time,
// read from DOS memory, answered on the drive through the atapi library,
// its status written back.
#pragma once

#include <cstdint>

#include "dosabi/device_request.h"
#include "pc/pc.h"

namespace driver {

// Where the driver image lies, from the machine's entry code: the device
// header (in our own data, so INIT can name the device), its DOS address,
// and the first DOS address past the part that stays resident.
struct driver_image {
    dosabi::device_header* header;
    pc::far_address header_address;
    pc::far_address resident_end;
};

// The device header the driver's file begins with: no next driver, a
// CD-ROM character device named ZKCD_DRV (INIT writes the /D: name there),
// one unit. strategy and interrupt are the entries' offsets in the DOS
// image; elsewhere nothing calls through them.
constexpr dosabi::device_header file_header(uint16_t strategy, uint16_t interrupt) {
    return {dosabi::NO_NEXT_DRIVER,
            dosabi::DEVICE_ATTRIBUTES,
            strategy,
            interrupt,
            {'Z', 'K', 'C', 'D', '_', 'D', 'R', 'V'},
            0,
            0,
            1};
}

// Called once before the first request, from INIT's part of the image. It
// leaves the core the handler of the one INIT request: INIT is answered once
// after it, a second INIT fails with "general failure" and changes nothing.
void attach_image(const driver_image& image);

// Answers the request whose header lies at this DOS address: reads it,
// carries the command out and writes the status word (and the command's
// results) back.
void handle_request(pc::far_address request);

// The time every drive command may take at most.
constexpr uint32_t COMMAND_TIMEOUT_MS = 10000;

}  // namespace driver
