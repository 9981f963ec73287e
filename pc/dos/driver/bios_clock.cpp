// The clocks of the driver, from the BIOS tick count in the BIOS data area.
// A driver answers its requests while DOS is inside a call of its own, and
// DOS cannot be called again then; the timer interrupt keeps counting
// whatever DOS does.
#include "pc/bios_ticks.h"
#include "pc/pc.h"

namespace pc {

dos_time get_time() {
    return pc_ticks::time_of_ticks(pc_ticks::read_tick_count());
}

uint32_t monotonic_ms() {
    return pc_ticks::running_ms();
}

}  // namespace pc
