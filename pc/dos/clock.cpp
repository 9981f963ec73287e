// DOS date and time (interrupt 21h, functions 2Ah and 2Ch), and the running
// count of the waits from the BIOS tick count.
#include "pc/bios_ticks.h"
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t DOS_GET_DATE = 0x2A;
constexpr uint8_t DOS_GET_TIME = 0x2C;

}  // namespace

namespace pc {

dos_date get_date() {
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_GET_DATE);
    pc_dos::call_dos(r);
    return {r.cx, pc_dos::high_byte(r.dx), pc_dos::low_byte(r.dx)};
}

dos_time get_time() {
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_GET_TIME);
    pc_dos::call_dos(r);
    return {pc_dos::high_byte(r.cx), pc_dos::low_byte(r.cx), pc_dos::high_byte(r.dx),
            pc_dos::low_byte(r.dx)};
}

uint32_t monotonic_ms() {
    return pc_ticks::running_ms();
}

}  // namespace pc
