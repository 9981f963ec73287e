// The requests in the transfer area: the request header first, the
// control block after it.
#include "zkplay/requests.h"

#include "dosabi/device_request.h"
#include "pc/pc.h"

namespace zkplay {

namespace {

constexpr uint16_t BLOCK_OFFSET = 32;  // past the longest request ZKPLAY sends
constexpr uint16_t LONGEST_BLOCK = pc::PROGRAM_TRANSFER_BYTES - BLOCK_OFFSET;
static_assert(sizeof(dosabi::ioctl_request) <= BLOCK_OFFSET);
static_assert(sizeof(dosabi::play_request) <= BLOCK_OFFSET);

// Hands the request over and reads it back with its status word.
template <typename Request>
uint16_t send(uint16_t drive, Request& request) {
    request.header.length = sizeof(Request);
    const pc::far_address at = pc::program_transfer_area();
    pc::far_copy_out(at, &request, sizeof(Request));
    if (!pc::cdrom_device_request(drive, at)) {
        return REQUEST_REFUSED;
    }
    pc::far_copy_in(at, &request, sizeof(Request));
    return request.header.status;
}

uint16_t ioctl(uint16_t drive, uint8_t command, uint8_t* block, uint16_t size, bool read_back) {
    if (size > LONGEST_BLOCK) {
        return dosabi::error_status(dosabi::ERROR_BAD_REQUEST_LENGTH);
    }
    const pc::far_address block_at = pc::far_advance(pc::program_transfer_area(), BLOCK_OFFSET);
    pc::far_copy_out(block_at, block, size);
    dosabi::ioctl_request request{};
    request.header.command = command;
    request.transfer_address = block_at;
    request.length = size;
    const uint16_t status = send(drive, request);
    if (read_back && status != REQUEST_REFUSED) {
        pc::far_copy_in(block_at, block, size);
    }
    return status;
}

uint16_t header_only(uint16_t drive, uint8_t command) {
    dosabi::request_header header{};
    header.command = command;
    struct {
        dosabi::request_header header;
    } request{header};
    return send(drive, request);
}

}  // namespace

uint16_t ioctl_input(uint16_t drive, uint8_t* block, uint16_t size) {
    return ioctl(drive, dosabi::COMMAND_IOCTL_INPUT, block, size, true);
}

uint16_t ioctl_output(uint16_t drive, const uint8_t* block, uint16_t size) {
    uint8_t copy[LONGEST_BLOCK];
    for (uint16_t i = 0; i < size && i < LONGEST_BLOCK; ++i) {
        copy[i] = block[i];
    }
    return ioctl(drive, dosabi::COMMAND_IOCTL_OUTPUT, copy, size, false);
}

uint16_t play_audio(uint16_t drive, uint32_t start_sector, uint32_t sector_count) {
    dosabi::play_request request{};
    request.header.command = dosabi::COMMAND_PLAY_AUDIO;
    request.addressing_mode = dosabi::ADDRESSING_HSG;
    request.start_sector = start_sector;
    request.sector_count = sector_count;
    return send(drive, request);
}

uint16_t stop_audio(uint16_t drive) {
    return header_only(drive, dosabi::COMMAND_STOP_AUDIO);
}

uint16_t resume_audio(uint16_t drive) {
    return header_only(drive, dosabi::COMMAND_RESUME_AUDIO);
}

bool request_failed(uint16_t status) {
    return status == REQUEST_REFUSED || (status & dosabi::STATUS_ERROR) != 0;
}

uint8_t request_error(uint16_t status) {
    return static_cast<uint8_t>(status & dosabi::STATUS_ERROR_CODE);
}

}  // namespace zkplay
