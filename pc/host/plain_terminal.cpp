// The screen's text on a terminal that cannot be drawn on, and its keys one
// at a time.
#include "pc/host/plain_terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "pc/host/screen.h"
#include "pc/host/terminal.h"
#include "pc/host/terminal_restore.h"

namespace pc_host::detail {

namespace {

constexpr int HOST_STDIN = 0;
constexpr cc_t ONE_BYTE = 1;
constexpr cc_t NO_TIMEOUT = 0;
// Between two prints, so each screen stands apart from the one before.
constexpr char SEPARATOR[] =
    "-------------------------------------------------------------------------------\n";

struct plain_state {
    bool open = false;
    termios saved_mode{};
    bool shown_once = false;
    uint64_t shown_generation = 0;
};

plain_state the_plain;

}  // namespace

bool open_plain_terminal() {
    termios mode{};
    if (the_plain.open || ::isatty(HOST_STDIN) == 0 || tcgetattr(HOST_STDIN, &mode) != 0) {
        return the_plain.open;
    }
    the_plain = plain_state{};
    the_plain.saved_mode = mode;
    // Key by key and unechoed; Ctrl-C stays the terminal's interrupt, after
    // which the mode comes back through the restore handlers.
    mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    mode.c_cc[VMIN] = ONE_BYTE;
    mode.c_cc[VTIME] = NO_TIMEOUT;
    if (tcsetattr(HOST_STDIN, TCSANOW, &mode) != 0) {
        return false;
    }
    arm_terminal_restore(HOST_STDIN, the_plain.saved_mode);
    the_plain.open = true;
    return true;
}

void plain_terminal_show() {
    if (!the_plain.open ||
        (the_plain.shown_once && the_plain.shown_generation == screen_generation())) {
        return;
    }
    if (the_plain.shown_once) {
        std::fputs(SEPARATOR, stdout);
    }
    print_screen_text(stdout);
    the_plain.shown_once = true;
    the_plain.shown_generation = screen_generation();
}

bool close_plain_terminal() {
    if (!the_plain.open) {
        return false;
    }
    plain_terminal_show();
    tcsetattr(HOST_STDIN, TCSANOW, &the_plain.saved_mode);
    disarm_terminal_restore();
    the_plain = plain_state{};
    return true;
}

}  // namespace pc_host::detail
