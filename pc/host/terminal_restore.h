// Putting the terminal back from a signal handler, where ncurses may not be
// called: the mode saved at the start and the terminal's own "leave full
// screen" sequence, both kept as plain data.
#pragma once

#include <termios.h>

namespace pc_host::detail {

// After newterm: remembers the tty's mode from before the drawing and the
// restore sequence, and installs handlers for SIGINT, SIGTERM, SIGHUP (the
// terminal back, then exit 128 + signal) and the crash signals (the
// terminal back, then the default action: a core dump stays possible).
void arm_terminal_restore(int tty_fd, const termios& saved_mode);
// The drawing ended normally: the previous signal actions come back.
void disarm_terminal_restore();
// True when the terminal has a separate full-screen buffer, so leaving it
// brings back what was shown before the program.
bool terminal_has_own_screen();

}  // namespace pc_host::detail
