// A terminal the screen cannot be drawn on (TERM unset or dumb, or no
// terminfo for it): the screen's text is printed as it changes, before each
// key read, so every prompt shows, and keys are read one at a time, without
// Enter and without echo.
#pragma once

namespace pc_host::detail {

// stdin is that terminal: switches it to reading key by key (its mode comes
// back at the end and on signals). False when stdin is no terminal.
bool open_plain_terminal();
// Before a key read: prints the screen's text when it changed since the
// last print.
void plain_terminal_show();
// Prints a changed screen once more and puts the terminal's mode back;
// false when the plain terminal was not open.
bool close_plain_terminal();

}  // namespace pc_host::detail
