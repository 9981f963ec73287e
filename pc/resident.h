// What a resident program needs of the machine beyond pc.h: its command
// line, DOS's internal tables, a handler on the multiplex interrupt (2Fh),
// calls into a device driver, and the end that keeps it in memory.
#pragma once

#include <cstdint>

#include "pc/pc.h"
#include "pc/program.h"

namespace pc {

// INT 21h function 30h: DOS's version, major in the high byte.
uint16_t dos_version();
// INT 21h function 52h: the list of lists.
far_address dos_list_of_lists();
// INT 21h function 5D06h: the swappable data area; 0 when DOS has none.
far_address dos_swappable_data_area();

// The caller's registers as the multiplex interrupt found them; a handler
// answers by changing them (flags: FLAG_CARRY for an error).
struct interrupt_frame {
    far_address stack;  // the caller's SS:SP: the interrupt's return address on top
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    uint16_t dx;
    uint16_t si;
    uint16_t di;
    uint16_t ds;
    uint16_t es;
    uint16_t flags;
};
constexpr uint16_t FLAG_CARRY = 0x0001;

// The program's part of INT 2Fh: true when it answered the call, false to
// hand it on, unchanged, to the handler that was there before.
using multiplex_handler = bool (*)(interrupt_frame& frame);
void hook_multiplex(multiplex_handler handler);

// A far call of a device driver's strategy entry and then its interrupt
// entry, with ES:BX pointing at the request.
void call_device_driver(far_address strategy, far_address interrupt, far_address request);

// INT 24h, DOS's critical error handler, called as DOS calls it: AH the
// kind of error and the answers allowed, AL the drive (0 = A:), DI the
// device's error code, BP:SI its device header. Answers the handler's
// choice in AL. The caller puts DOS into the state it has for the call.
constexpr uint8_t CRITICAL_IGNORE = 0;
constexpr uint8_t CRITICAL_RETRY = 1;
constexpr uint8_t CRITICAL_ABORT = 2;
constexpr uint8_t CRITICAL_FAIL = 3;
uint8_t call_critical_error_handler(uint16_t ax, uint16_t di, far_address device);

// The far address of an object of ours.
far_address far_address_of(const void* object);
// The resident part of the program: its code, data and stack come first in
// memory, the part that only installs it after them. The bytes from the
// PSP to the end of the resident part, and the first byte past it, where
// buffers that stay resident may begin (paragraph-aligned).
uint16_t resident_part_bytes();
uint8_t* resident_part_end();

// INT 21h function 4Ah: asks DOS to make the program's memory block (from
// the PSP on) hold `bytes` (at most 64 KB). Answers the bytes the block
// holds afterwards: `bytes` when DOS could grow it, else the most DOS had
// room for, to which the block is then set.
uint32_t grow_program_block(uint32_t bytes);
// ---- unloading a resident copy of this program

// The PSP segment of the resident copy of this program whose multiplex
// entry INT 2Fh now calls first, 0 when the vector leads elsewhere.
uint16_t resident_copy_first();
// The bytes of one of our objects (or of the place a pointer of ours
// names) as that copy holds them, its data being laid out as ours.
void resident_copy_in(uint16_t copy, const void* object, void* into, uint16_t size);
// Puts INT 2Fh back to the handler that was there before the copy hooked
// it and gives the copy's memory back to DOS; false when DOS refused.
bool unload_resident_copy(uint16_t copy);

// INT 21h function 31h: ends the program and keeps its first bytes (the
// PSP included) in memory; its environment is given back first.
[[noreturn]] void end_resident(uint32_t resident_bytes, uint8_t exit_code);

}  // namespace pc
