// ZKCD_DRV.SYS's binding of the driver's core to its DOS entry
// (pc/dos/driver/sys_entry.cpp): the device header DOS links into its
// chain, the first request (INIT), which binds the core to the image, and
// every later request.
#include <cstddef>

#include "driver/driver.h"
#include "driver/units.h"
#include "pc/dos/driver/sys_entry.h"
#include "pc/dos/real_mode.h"

namespace {

constexpr uint16_t STRATEGY_ENTRY = sizeof(dosabi::device_header);
constexpr uint16_t INTERRUPT_ENTRY = STRATEGY_ENTRY + ZK_STRATEGY_BYTES;

}  // namespace

extern "C" {
[[gnu::used, gnu::section(".device_header")]] dosabi::device_header zk_device_header =
    driver::file_header(STRATEGY_ENTRY, INTERRUPT_ENTRY);
}

namespace {

// The unit table ends the resident part (the link script puts it last): of
// a driver that stays, only the units INIT found stay in memory.
[[gnu::section(".text.zk_init_units")]] void keep_units_found(pc::far_address request,
                                                              pc::far_address resident_end) {
    const pc::far_address field =
        pc::far_advance(request, offsetof(dosabi::init_request, end_address));
    pc::far_address end = 0;
    pc::far_copy_in(field, &end, sizeof end);
    if (end != resident_end) {
        return;  // refused: the end is the header's own
    }
    const uint16_t unused = static_cast<uint16_t>((driver::MOST_UNITS - zk_device_header.units) *
                                                  sizeof(driver::unit_state));
    end = pc::make_far_address(pc::far_segment(end),
                               static_cast<uint16_t>(pc::far_offset(end) - unused));
    pc::far_copy_out(field, &end, sizeof end);
}

}  // namespace

// The first request (INIT), from INIT's part of the image, which DOS takes
// back afterwards: binds the core to the image and answers the request;
// every later one goes to the resident handler on the resident stack.
[[gnu::used, gnu::section(".text.zk_init_request")]] void zk_init_request(pc::far_address request) {
    const uint16_t segment = pc_dos::program_segment();
    const pc::far_address resident_end =
        pc::make_far_address(segment, pc_dos::offset_of(zk_resident_end));
    driver::attach_image({&zk_device_header,
                          pc::make_far_address(segment, pc_dos::offset_of(&zk_device_header)),
                          resident_end});
    driver::handle_request(request);
    keep_units_found(request, resident_end);
    zk_request_handler = zk_handle_request;
    zk_entry_stack = pc_dos::offset_of(zk_stack_top);
}

// Every later request. Resident by its section's name: only INIT's code
// names it, when it hands it to the entry.
[[gnu::used, gnu::section(".text.zk_resident_request")]] void zk_handle_request(
    pc::far_address request) {
    driver::handle_request(request);
}
