// The driver's core behind the virtual PC's 1510h.
#include "zkplay/virtual_driver.h"

#include <cstring>

#include "driver/driver.h"
#include "pc/host/machine.h"

namespace zkplay_host {

namespace {

// Where the driver and its INIT request lie in the virtual PC's memory.
constexpr pc::far_address HEADER_ADDRESS = pc::make_far_address(0x9E00, 0x0000);
constexpr pc::far_address RESIDENT_END = pc::make_far_address(0x9E00, 0x0100);
constexpr pc::far_address INIT_REQUEST = pc::make_far_address(0x9E80, 0x0000);
constexpr pc::far_address COMMAND_LINE = pc::make_far_address(0x9E80, 0x0040);
constexpr char DRIVER_LINE[] = "ZKCD_DRV.SYS /D:ZKCD /Q\r\n";
// Left in the machine's memory by INIT: the mark of a driver still loaded.
constexpr uint8_t LOADED_MARK = 0xA7;
constexpr pc::far_address MARK_ADDRESS = pc::make_far_address(0x9E80, 0x00F0);

// INIT names the device ZKCD, as the line says.
dosabi::device_header header = driver::file_header(0, 0);

uint8_t* at(pc::far_address address) {
    return pc_host::conventional_memory() + pc::linear_address(address);
}

void load_driver() {
    driver::attach_image({&header, HEADER_ADDRESS, RESIDENT_END});
    std::memcpy(at(COMMAND_LINE), DRIVER_LINE, sizeof DRIVER_LINE);
    dosabi::init_request init{};
    init.header.length = sizeof init;
    init.header.command = dosabi::COMMAND_INIT;
    init.command_line = COMMAND_LINE;
    std::memcpy(at(INIT_REQUEST), &init, sizeof init);
    driver::handle_request(INIT_REQUEST);
    *at(MARK_ADDRESS) = LOADED_MARK;
}

}  // namespace

void answer_driver_request(pc::far_address request) {
    // The machine's reset clears its memory, and the mark with it.
    if (*at(MARK_ADDRESS) != LOADED_MARK) {
        load_driver();
    }
    driver::handle_request(request);
}

void serve_with_driver() {
    pc_host::set_cdrom_request_handler(answer_driver_request);
}

}  // namespace zkplay_host
