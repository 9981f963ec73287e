// ZKPLAY's requests to a CD-ROM drive's driver, handed over by the CD-ROM
// extension (2Fh 1510h): IOCTL input and output, PLAY, STOP and RESUME
// AUDIO. They are built in the program's transfer area, where the driver
// reaches them by a far address.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zkplay {

// The extension refused to hand the request on: no CD-ROM drive of its.
constexpr uint16_t REQUEST_REFUSED = 0xFFFF;

// Each returns the request's status word (dosabi/device_request.h), or
// REQUEST_REFUSED. drive: 0 is A:.
uint16_t ioctl_input(uint16_t drive, uint8_t* block, uint16_t size);
uint16_t ioctl_output(uint16_t drive, const uint8_t* block, uint16_t size);
uint16_t play_audio(uint16_t drive, uint32_t start_sector, uint32_t sector_count);
uint16_t stop_audio(uint16_t drive);
uint16_t resume_audio(uint16_t drive);

// Whether a status word is an error, and which.
bool request_failed(uint16_t status);
uint8_t request_error(uint16_t status);

}  // namespace zkplay
