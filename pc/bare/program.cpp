// Program start on the bare test kernel: the entry has set the machine up
// (boot.cpp); main runs with interrupts enabled, as DOS runs a program, and
// its result ends the process.
#include "pc/program.h"

#include "pc/pc.h"

namespace pc {

int run_program(program_entry entry, int argc, char** argv) {
    enable_interrupts();
    end_process(static_cast<uint8_t>(entry(argc, argv)));
}

}  // namespace pc
