// Drawing the virtual screen in the host's terminal, and reading its keys.
//
// Only a real run opens the terminal; tests never do, and every function
// here does nothing while it is closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>

namespace pc_host::detail {

// Opens drawing on /dev/tty (so the host's stdout may stay redirected) when
// TERM names a terminal and the tty opens; false when there is none, and
// the program runs all the same without drawing. Saves the terminal's mode
// and restores it on SIGINT, SIGTERM, SIGHUP and crash signals.
bool open_terminal();
// Draws the final screen and puts the terminal back as it was.
void close_terminal();
bool terminal_is_open();
// The terminal has fewer than 80 columns or 25 rows: it shows a line that
// says so in place of the screen, and the keys typed are passed over (but
// Ctrl-C) until it is resized.
bool terminal_too_small();

// Redraws now if the screen changed since the last drawing.
void terminal_draw();
// The screen changed: redraws unless the last drawing is very recent
// (key reads and the end always draw, so nothing stays hidden).
void terminal_changed();
// Draws everything afresh (the terminal was resized).
void terminal_redraw();
void terminal_beep();

// The screen as plain lines of UTF-8 text, its rows down to the last one
// with text: what a terminal shows of the program once the drawing is over
// or when it could not be drawn on.
void print_screen_text(std::FILE* out);

// Reads what the terminal has for the keyboard and appends the DOS key
// codes to `keys`. With `wait`, blocks until a key arrives. False when no
// key was added.
bool terminal_read_keys(bool wait, std::deque<uint8_t>* keys);
// The keys come from elsewhere (redirected standard input): Ctrl-C typed
// on the terminal then ends the program as a signal does, with the terminal
// put back, since no key read would ever see it.
void terminal_keys_not_read();
// True once the terminal gives no more input (it was closed under us); the
// keyboard then reads as used-up input.
bool terminal_input_ended();

}  // namespace pc_host::detail
