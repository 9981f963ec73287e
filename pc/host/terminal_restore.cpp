// Putting the terminal back on signals, async-signal-safely.
#include "pc/host/terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

// Last: its function-like macros must not meet the standard headers.
#include <curses.h>

namespace pc_host::detail {

namespace {

constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int END_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int SIGNAL_EXIT_BASE = 128;
constexpr size_t RESTORE_SEQUENCE_SIZE = 256;

// Plain data for the handlers, written before any handler is installed.
volatile sig_atomic_t restore_armed = 0;
int restore_fd = -1;
termios restore_mode;
char restore_sequence[RESTORE_SEQUENCE_SIZE];
size_t restore_sequence_length = 0;
bool has_own_screen = false;

struct saved_action {
    int signal_number;
    struct sigaction action;
};

saved_action
    previous_actions[sizeof CRASH_SIGNALS / sizeof(int) + sizeof END_SIGNALS / sizeof(int)];
size_t previous_action_count = 0;

// A terminfo string capability, or nullptr when the terminal has none.
const char* capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    return (value == nullptr || value == reinterpret_cast<char*>(-1)) ? nullptr : value;
}

void append_capability(const char* name) {
    const char* value = capability(name);
    if (value == nullptr) {
        return;
    }
    const size_t length = std::strlen(value);
    if (restore_sequence_length + length < sizeof restore_sequence) {
        std::memcpy(restore_sequence + restore_sequence_length, value, length);
        restore_sequence_length += length;
    }
}

// Only write and tcsetattr: both are async-signal-safe.
void restore_from_signal() {
    if (!restore_armed) {
        return;
    }
    restore_armed = 0;
    if (restore_sequence_length > 0) {
        const ssize_t ignored = ::write(restore_fd, restore_sequence, restore_sequence_length);
        (void)ignored;
    }
    tcsetattr(restore_fd, TCSANOW, &restore_mode);
}

void on_end_signal(int signal_number) {
    restore_from_signal();
    _exit(SIGNAL_EXIT_BASE + signal_number);
}

// Installed with SA_RESETHAND: the raised signal (or the fault again, on
// return) then takes the default action.
void on_crash_signal(int signal_number) {
    restore_from_signal();
    raise(signal_number);
}

void install_handler(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    saved_action& saved = previous_actions[previous_action_count++];
    saved.signal_number = signal_number;
    sigaction(signal_number, &action, &saved.action);
}

}  // namespace

void arm_terminal_restore(int tty_fd, const termios& saved_mode) {
    restore_fd = tty_fd;
    restore_mode = saved_mode;
    restore_sequence_length = 0;
    append_capability("sgr0");   // plain attributes
    append_capability("cnorm");  // the cursor shown
    append_capability("rmcup");  // the terminal's own screen back
    has_own_screen = capability("rmcup") != nullptr;
    restore_armed = 1;
    previous_action_count = 0;
    for (int each : END_SIGNALS) {
        install_handler(each, on_end_signal, 0);
    }
    for (int each : CRASH_SIGNALS) {
        install_handler(each, on_crash_signal, SA_RESETHAND);
    }
}

void disarm_terminal_restore() {
    restore_armed = 0;
    for (size_t i = 0; i < previous_action_count; ++i) {
        sigaction(previous_actions[i].signal_number, &previous_actions[i].action, nullptr);
    }
    previous_action_count = 0;
}

bool terminal_has_own_screen() {
    return has_own_screen;
}

}  // namespace pc_host::detail
