// The DOS clock of the virtual PC: the host's local time, a fixed start that
// runs on in real time, or virtual time for tests.
#pragma once

#include <cstdint>
#include <string>

namespace pc_host::detail {

// The host's time, running in real time.
void reset_clock();
// PC_DATE (YYYY-MM-DD) and PC_TIME (HH:MM:SS) fix the start of the clock;
// either may be given alone, the other part then comes from the host.
bool configure_clock_from_environment(std::string* error);

// The clock now, in milliseconds, without moving virtual time on: for the
// emulated devices that keep time.
int64_t current_clock_ms();
// The running count (pc::monotonic_ms) now, in milliseconds, likewise: for
// the emulated devices' delays, which setting the time of day leaves alone.
int64_t current_run_ms();

}  // namespace pc_host::detail
