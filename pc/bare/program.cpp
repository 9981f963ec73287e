// Program start on the bare test kernel: set the machine up, run main with
// interrupts enabled (as DOS runs a program), end with its result.
#include "pc/program.h"

#include "pc/bare/internal.h"
#include "pc/pc.h"

namespace pc {

int run_program(program_entry entry, int argc, char** argv) {
    disable_interrupts();
    pc_bare::detail::setup_interrupts();
    pc_bare::detail::setup_clock();
    enable_interrupts();
    end_process(static_cast<uint8_t>(entry(argc, argv)));
}

}  // namespace pc
