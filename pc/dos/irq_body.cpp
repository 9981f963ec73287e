// The hardware-interrupt body and the vector of the entry that calls it.
// The entry routine, zk_irq_entry, is the program's or the driver's own
// (pc/dos/vectors.cpp, pc/dos/driver/vectors.cpp): they differ in the stack
// they run the body on.
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

extern "C" {
// Used: only the entry's asm reads it.
[[gnu::used]] void (*zk_irq_body)() = nullptr;
void zk_irq_entry();
}

namespace pc {

interrupt_vector irq_entry_vector(void (*body)()) {
    zk_irq_body = body;
    return interrupt_vector(pc_dos::program_segment()) << 16 |
           pc_dos::offset_of(reinterpret_cast<const void*>(&zk_irq_entry));
}

}  // namespace pc
