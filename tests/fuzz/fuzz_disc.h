// What the fuzz targets of the extension share: a disc held in memory as
// the drive's sectors, and the served drive wired to DOS's structures laid
// out in the virtual PC's conventional memory, as the extension's tests lay
// them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/cd_drive.h"
#include "pc/pc.h"
#include "pc/resident.h"

namespace fuzz {

// Where the structures lie in conventional memory.
constexpr uint8_t DRIVE_D = 3;
constexpr pc::far_address SDA = pc::make_far_address(0x1000, 0);
constexpr pc::far_address CDS = pc::make_far_address(0x1100, 0);
constexpr pc::far_address SFT = pc::make_far_address(0x1200, 0);
constexpr pc::far_address DTA = pc::make_far_address(0x1300, 0);
constexpr pc::far_address STACK = pc::make_far_address(0x1400, 0x100);
constexpr pc::far_address BUFFER = pc::make_far_address(0x2000, 0);
constexpr uint16_t CACHE_SEGMENT = 0x5000;
constexpr uint8_t CACHE_BUFFERS = 4;
constexpr uint32_t SECTOR = 2048;

// The disc the drive reads: its sectors, and none past them (the drive's
// "sector not found").
std::vector<uint8_t>& disc();

// A fresh served drive D: on disc(), the DOS structures cleared.
cdx::cd_drive& mount_fresh();

struct answer {
    bool handled;
    bool carry;
    pc::interrupt_frame frame;
};

// One redirector request as DOS issues it, ES:DI at `es_di`.
answer request(cdx::cd_drive& cd, uint8_t subfunction, pc::far_address es_di = SFT,
               uint16_t cx = 0);

void set_path(const std::string& path);

}  // namespace fuzz
