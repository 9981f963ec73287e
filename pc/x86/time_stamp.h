// The processor's time-stamp counter (RDTSC, a Pentium or later), for the
// benchmarks that time their work inside the guest.
#pragma once

#include <cstdint>

namespace pc_x86 {

inline uint64_t read_time_stamp() {
    uint32_t low;
    uint32_t high;
    asm volatile("rdtsc" : "=a"(low), "=d"(high));
    return static_cast<uint64_t>(high) << 32 | low;
}

}  // namespace pc_x86
