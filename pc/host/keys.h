// The keyboard of the virtual PC: queued keys in tests, the host's
// standard input or terminal in a real run.
#pragma once

namespace pc_host::detail {

// No keys queued; keys come from the queue only.
void reset_keys();
// A real run: keys from the terminal when standard input is the terminal
// being drawn on, else byte by byte from standard input.
void use_host_keyboard();

}  // namespace pc_host::detail
