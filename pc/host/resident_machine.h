// The virtual PC's side of pc/resident.h, for tests of a resident program:
// its command line, DOS's tables, calls of its multiplex handler, a device
// driver played by the test, and what it kept resident.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc/resident.h"

namespace pc_host {

// No options, DOS 7.0, no tables, no handler, no driver, nothing
// resident, and the conventional memory cleared.
void reset_resident();

void set_program_options(const std::string& options);
void set_dos_version(uint16_t version);  // major in the high byte
// Addresses in the conventional memory the test laid the tables out at;
// 0 for a DOS without them.
void set_dos_tables(pc::far_address list_of_lists, pc::far_address swappable_data_area);

// Plays the driver: gets the strategy entry the program called and the
// request.
using device_driver = std::function<void(pc::far_address strategy, pc::far_address request)>;

// Where the program notionally lies in the conventional memory, and the
// size of its resident part there: buffers it keeps resident follow it.
constexpr uint16_t HOST_PROGRAM_SEGMENT = 0x3000;
constexpr uint16_t HOST_RESIDENT_PART_BYTES = 0x2000;
void set_device_driver(device_driver driver);

// DOS's critical error handler (INT 24h) as the test plays it: every call,
// and the answer it gives (by default Fail: a user who presses F).
struct critical_error_call {
    uint16_t ax;
    uint16_t di;
    pc::far_address device;
};
using critical_error_handler = std::function<uint8_t(const critical_error_call& call)>;
void set_critical_error_handler(critical_error_handler handler);
const std::vector<critical_error_call>& critical_error_calls();

// INT 2Fh as DOS or a program would issue it: the program's handler, when
// it hooked one, answers (true) or hands it on (false).
bool call_multiplex(pc::interrupt_frame& frame);
bool multiplex_hooked();

// The bytes the program kept with pc::end_resident, 0 when it did not.
uint32_t resident_bytes();

// The most DOS can grow the program's memory block to (pc::grow_program_block):
// a whole segment unless a test sets less, as in a small upper memory block.
constexpr uint32_t WHOLE_SEGMENT_BYTES = 0x10000;
void set_program_block_limit(uint32_t bytes);
// Where INT 2Fh points once the program hooked it, and whether a later
// run gave the resident copy back (pc::unload_resident_copy).
constexpr pc::far_address HOST_MULTIPLEX_ENTRY = pc::make_far_address(HOST_PROGRAM_SEGMENT, 0x0100);
bool resident_unloaded();

}  // namespace pc_host
