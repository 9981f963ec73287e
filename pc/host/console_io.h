// Standard output of the program: onto the virtual screen, or redirected.
#pragma once

#include <string>

namespace pc_host::detail {

// Onto the screen, nothing collected, redirected output kept in memory.
void reset_stdout();
// PC_STDOUT: "screen" or "redirect"; unset: the screen when the host's
// standard output is a terminal, else redirected.
bool configure_stdout_from_environment(std::string* error);
// A real run: redirected output goes to the host's standard output instead
// of being collected.
void send_redirected_output_to_host();

}  // namespace pc_host::detail
