// The driver's request headers, forged: after an INIT as DOS gives it, the
// input is a series of requests of 27 bytes each (any command, length,
// subunit, addresses and counts), handed to the driver on the virtual PC
// with its emulated drive. No request may write anywhere but its own
// header and the memory it names: the sectors a READ LONG asks for, the
// control block of an IOCTL as long as it says.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dosabi/device_request.h"
#include "driver/driver.h"
#include "pc/host/machine.h"
#include "pc/pc.h"
#include "tests/driver/driver_boot.h"
#include "tests/fuzz/memory_watch.h"

namespace {

using driver_boot::memory;
using driver_boot::REQUEST;
constexpr char LINE[] = "ZKCD_DRV.SYS /D:TORV_ZK0 /Q\r\n";
constexpr int REQUESTS_PER_INPUT = 8;

dosabi::device_header header;

void boot() {
    pc_host::reset_machine();
    pc_host::set_virtual_clock(1);
    pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
    driver_boot::attach(header);
    driver_boot::init(LINE);
}

// The bytes the request may change: [from, to) as linear addresses.
struct area {
    uint32_t from;
    uint32_t to;
};

area named_memory(const uint8_t* bytes) {
    dosabi::request_header head;
    std::memcpy(&head, bytes, sizeof head);
    if (head.command == dosabi::COMMAND_READ_LONG) {
        dosabi::read_request read;
        std::memcpy(&read, bytes, sizeof read);
        uint32_t from = pc::linear_address(read.transfer_address);
        uint32_t sector = read.read_mode == dosabi::READ_MODE_RAW ? dosabi::RAW_SECTOR_SIZE
                                                                  : dosabi::COOKED_SECTOR_SIZE;
        return {from, from + uint32_t(read.sector_count) * sector};
    }
    if (head.command == dosabi::COMMAND_IOCTL_INPUT ||
        head.command == dosabi::COMMAND_IOCTL_OUTPUT) {
        dosabi::ioctl_request ioctl;
        std::memcpy(&ioctl, bytes, sizeof ioctl);
        uint32_t from = pc::linear_address(ioctl.transfer_address);
        return {from, from + ioctl.length};
    }
    return {0, 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    boot();
    static fuzz::memory_watch watch;
    for (int turn = 0; turn < REQUESTS_PER_INPUT && size > 0; ++turn) {
        uint8_t bytes[dosabi::LARGEST_REQUEST] = {};
        size_t taken = size < sizeof bytes ? size : sizeof bytes;
        std::memcpy(bytes, data, taken);
        data += taken;
        size -= taken;
        std::memcpy(memory(REQUEST), bytes, sizeof bytes);
        watch.take();
        driver::handle_request(REQUEST);
        area allowed = named_memory(bytes);
        uint32_t request = pc::linear_address(REQUEST);
        long at = watch.first_refused_change([&](uint32_t linear) {
            return (linear >= request && linear < request + sizeof bytes) ||
                   (linear >= allowed.from && linear < allowed.to);
        });
        if (at >= 0) {
            std::fprintf(stderr, "fuzz_driver_requests: command %02X wrote at linear %05lX\n",
                         bytes[2], at);
            std::abort();
        }
    }
    return 0;
}
