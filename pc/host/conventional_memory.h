// The host's conventional memory behind pc/far_memory.h, for tests that lay
// out the DOS structures a resident program reads and writes.
#pragma once

#include <cstdint>

namespace pc_host {

// The reachable real-mode memory, linear: segment * 16 + offset.
uint8_t* conventional_memory();
// All of it zero again.
void clear_conventional_memory();

}  // namespace pc_host
