// Where the extension's tests and fuzz targets lay DOS's structures out in
// the virtual PC's conventional memory, and a redirector request issued as
// DOS issues it, with ES:DI at a structure.
#pragma once

#include <cstdint>

#include "extension/file_requests.h"
#include "pc/pc.h"

namespace extension_test {

constexpr uint8_t DRIVE_D = 3;
constexpr pc::far_address SDA = pc::make_far_address(0x1000, 0);
constexpr pc::far_address CDS = pc::make_far_address(0x1100, 0);
constexpr pc::far_address SFT = pc::make_far_address(0x1200, 0);
constexpr pc::far_address DTA = pc::make_far_address(0x1300, 0);
constexpr pc::far_address STACK = pc::make_far_address(0x1400, 0x100);
constexpr pc::far_address BUFFER = pc::make_far_address(0x2000, 0);

struct answer {
    bool handled;
    bool carry;
    pc::interrupt_frame frame;
};

inline answer send_request(cdx::cd_drive& cd, uint8_t subfunction, pc::far_address es_di,
                           uint16_t cx = 0, uint16_t dx = 0) {
    answer a{};
    a.frame.ax = uint16_t(cdx::REDIRECTOR_FUNCTION << 8 | subfunction);
    a.frame.cx = cx;
    a.frame.dx = dx;
    a.frame.es = pc::far_segment(es_di);
    a.frame.di = pc::far_offset(es_di);
    a.frame.stack = STACK;
    a.handled = cdx::handle_file_request(cd, a.frame);
    a.carry = (a.frame.flags & pc::FLAG_CARRY) != 0;
    return a;
}

}  // namespace extension_test
