// Prints how long the driver's INIT and zkprobe take on a virtual PC with its
// hard disk at the primary master, nothing beside it, and the drive at the
// secondary master, in the virtual PC's emulated time: the clock moves on
// 1 ms at every read of it (every look of a wait), so the figure is the
// time limits waited out plus 1 ms per look. For scripts/benchmark-startup;
// asserts nothing.
#include <cstdio>
#include <cstring>

#include "dosabi/device_request.h"
#include "driver/driver.h"
#include "pc/host/ide.h"
#include "pc/host/machine.h"
#include "pc/pc.h"
#include "tests/driver/driver_boot.h"
#include "zkprobe/report.h"

namespace {

constexpr char LINE[] = "C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0 /Q";
constexpr uint32_t STEP_MS = 1;

void fresh_machine() {
    pc_host::reset_machine();
    pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
    pc_host::set_hard_disk(true);
    pc_host::set_virtual_clock(STEP_MS);
}

uint32_t init_ms(uint16_t* status) {
    fresh_machine();
    static dosabi::device_header header;
    driver_boot::attach(header);
    driver_boot::prepare_init(LINE);
    const uint32_t start = pc::monotonic_ms();
    driver_boot::hand_over();
    const uint32_t took = pc::monotonic_ms() - start;
    const dosabi::init_request request = driver_boot::init_answer();
    *status = request.header.status;
    return took;
}

uint32_t zkprobe_ms(int* exit_code) {
    fresh_machine();
    const uint32_t start = pc::monotonic_ms();
    *exit_code = zkprobe::main(0, nullptr);
    return pc::monotonic_ms() - start;
}

}  // namespace

int main() {
    uint16_t status = 0;
    const uint32_t init = init_ms(&status);
    int exit_code = 0;
    const uint32_t probe = zkprobe_ms(&exit_code);
    std::printf("virtual PC, INIT of ZKCD_DRV.SYS (drive %s): %u ms (goal: at most 200)\n",
                status == dosabi::STATUS_DONE ? "found" : "NOT found", init);
    std::printf("virtual PC, zkprobe's six positions (exit code %d): %u ms (goal: at most 500)\n",
                exit_code, probe);
    return 0;
}
