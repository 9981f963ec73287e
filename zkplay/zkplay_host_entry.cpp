// ZKPLAY on the virtual PC: the machine's CD-ROM extension hands 1510h's
// requests to ZKCD_DRV.SYS's core, as if DOS had loaded the driver at boot
// (with /Q, every drive of the six positions a unit). The driver's INIT
// runs at the first request, after the machine has read its settings.
#include <cstring>
#include <string>

#include "driver/driver.h"
#include "pc/host/machine.h"
#include "pc/host/resident_machine.h"
#include "pc/program.h"
#include "zkplay/player.h"

namespace {

// Where the driver and its INIT request lie in the virtual PC's memory.
constexpr pc::far_address HEADER_ADDRESS = pc::make_far_address(0x9E00, 0x0000);
constexpr pc::far_address RESIDENT_END = pc::make_far_address(0x9E00, 0x0100);
constexpr pc::far_address INIT_REQUEST = pc::make_far_address(0x9E80, 0x0000);
constexpr pc::far_address COMMAND_LINE = pc::make_far_address(0x9E80, 0x0040);
constexpr char DRIVER_LINE[] = "ZKCD_DRV.SYS /D:ZKCD /Q\r\n";

driver::device_header header{driver::NO_NEXT_DRIVER,
                             driver::DEVICE_ATTRIBUTES,
                             0,
                             0,
                             {'Z', 'K', 'C', 'D', ' ', ' ', ' ', ' '},
                             0,
                             0,
                             1};

void load_driver() {
    driver::attach_image({&header, HEADER_ADDRESS, RESIDENT_END});
    uint8_t* memory = pc_host::conventional_memory();
    std::memcpy(memory + pc::linear_address(COMMAND_LINE), DRIVER_LINE, sizeof DRIVER_LINE);
    driver::init_request init{};
    init.header.length = sizeof init;
    init.header.command = driver::COMMAND_INIT;
    init.command_line = COMMAND_LINE;
    std::memcpy(memory + pc::linear_address(INIT_REQUEST), &init, sizeof init);
    driver::handle_request(INIT_REQUEST);
}

void driver_request(pc::far_address request) {
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        load_driver();
    }
    driver::handle_request(request);
}

// The words after the program's name, as DOS's command tail.
std::string options;

int with_options(int c, char** v) {
    pc_host::set_program_options(options);
    return zkplay::main(c, v);
}

}  // namespace

int main(int c, char** v) {
    for (int i = 1; i < c; ++i) {
        options += (i > 1 ? " " : "") + std::string(v[i]);
    }
    pc_host::set_cdrom_request_handler(driver_request);
    return pc::run_program(with_options, c, v);
}
