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
#include "tests/extension/request_frame.h"

namespace fuzz {

// Where the structures lie in conventional memory.
using extension_test::BUFFER;
using extension_test::CDS;
using extension_test::DRIVE_D;
using extension_test::DTA;
using extension_test::SDA;
using extension_test::SFT;
using extension_test::STACK;
using answer = extension_test::answer;
constexpr uint16_t CACHE_SEGMENT = 0x5000;
constexpr uint8_t CACHE_BUFFERS = 4;
constexpr uint32_t SECTOR = 2048;

// The disc the drive reads: its sectors, and none past them (the drive's
// "sector not found").
std::vector<uint8_t>& disc();

// A fresh served drive D: on disc(), the DOS structures cleared.
cdx::cd_drive& mount_fresh();

// One redirector request as DOS issues it, ES:DI at `es_di`.
inline answer request(cdx::cd_drive& cd, uint8_t subfunction, pc::far_address es_di = SFT,
                      uint16_t cx = 0) {
    return extension_test::send_request(cd, subfunction, es_di, cx);
}

void set_path(const std::string& path);

}  // namespace fuzz
