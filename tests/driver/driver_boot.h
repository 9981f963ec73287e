// The driver's core on the virtual PC as DOS loads it, for the driver tests,
// the driver's fuzz target and the start-up benchmark: a device header of
// the test's own at a fixed place, the core attached to it, and INIT run on
// a DEVICE= line, every request put into conventional memory first.
#pragma once

#include <cstring>

#include "dosabi/device_request.h"
#include "driver/driver.h"
#include "pc/host/machine.h"
#include "pc/pc.h"

namespace driver_boot {

// Where the requests, the DEVICE= line and the driver's image lie.
constexpr pc::far_address REQUEST = pc::make_far_address(0x0800, 0x0010);
constexpr pc::far_address COMMAND_LINE = pc::make_far_address(0x0900, 0x0000);
constexpr pc::far_address HEADER_ADDRESS = pc::make_far_address(0x0C00, 0x0000);
constexpr pc::far_address RESIDENT_END = pc::make_far_address(0x0C00, 0x1F00);

inline uint8_t* memory(pc::far_address address) {
    return pc_host::conventional_memory() + pc::linear_address(address);
}

// Fills header as the driver's file starts (ZKCD_DRV, one unit) and binds
// the core to it.
inline void attach(dosabi::device_header& header) {
    header = driver::file_header(0, 0);
    driver::attach_image({&header, HEADER_ADDRESS, RESIDENT_END});
}

// Hands the request at REQUEST to the driver, as it is in memory.
inline void hand_over() {
    driver::handle_request(REQUEST);
}

// Puts the INIT request for line (its CR LF or NUL end included) at
// REQUEST; hand_over() then runs it and init_answer() reads it back.
inline void prepare_init(const char* line) {
    std::memcpy(memory(COMMAND_LINE), line, std::strlen(line) + 1);
    dosabi::init_request request{};
    request.header.length = sizeof request;
    request.header.command = dosabi::COMMAND_INIT;
    request.command_line = COMMAND_LINE;
    std::memcpy(memory(REQUEST), &request, sizeof request);
}

inline dosabi::init_request init_answer() {
    dosabi::init_request request;
    std::memcpy(&request, memory(REQUEST), sizeof request);
    return request;
}

// INIT on line, start to end.
inline dosabi::init_request init(const char* line) {
    prepare_init(line);
    hand_over();
    return init_answer();
}

}  // namespace driver_boot
