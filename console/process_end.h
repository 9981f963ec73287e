// The end of a program: what must reach the disk before the process ends.
#pragma once

#include <cstdint>

namespace console {

// Writes out and closes every open text file, as DOS's end of a process
// closes its handles, then ends the program with the exit code.
[[noreturn]] void end_process(uint8_t exit_code);

}  // namespace console
