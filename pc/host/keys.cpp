// DOS keyboard functions 08h and 0Bh on the virtual PC.
//
// Input that is used up (an empty queue, standard input at its end) reads
// as Esc and always has a key waiting, so a scripted run can never hang on
// a prompt: Esc is the way out of every prompt of the programs.
#include "pc/host/keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "pc/host/key_decoder.h"
#include "pc/host/machine.h"
#include "pc/host/plain_terminal.h"
#include "pc/host/screen_dump_file.h"
#include "pc/host/terminal.h"

namespace pc_host::detail {

namespace {

constexpr int HOST_STDIN = 0;
constexpr uint8_t EXIT_CODE_OF_BREAK = 0;  // what DOS's default break handler leaves
constexpr char BREAK_ECHO[] = "^C\r\n";

enum class key_source { queue, host_stdin, terminal };

struct key_state {
    key_source source = key_source::queue;
    std::deque<uint8_t> pending;
    bool input_ended = false;
    // The last key read was the 0 of an extended key: the next pending byte
    // is its scan code, never a Ctrl-C (Ctrl-2's scan code is 3).
    bool scan_code_next = false;
};

key_state the_keys;

// Ctrl-C from the keyboard: DOS echoes ^C and its break handling ends the
// program (termination type "Ctrl-C abort", return code 0).
[[noreturn]] void break_program() {
    pc::write_stdout(BREAK_ECHO, sizeof BREAK_ECHO - 1);
    pc::end_process(EXIT_CODE_OF_BREAK);
}

void check_for_break() {
    if (the_keys.source == key_source::terminal && !the_keys.scan_code_next &&
        !the_keys.pending.empty() && the_keys.pending.front() == DOS_KEY_CTRL_C) {
        the_keys.pending.pop_front();
        break_program();
    }
}

// One byte of standard input into the pending keys; false at its end.
bool read_stdin_byte() {
    if (the_keys.input_ended) {
        return false;
    }
    uint8_t byte = 0;
    for (;;) {
        const ssize_t got = ::read(HOST_STDIN, &byte, 1);
        if (got == 1) {
            the_keys.pending.push_back(byte);
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        the_keys.input_ended = true;
        return false;
    }
}

bool stdin_has_input() {
    if (the_keys.input_ended) {
        return false;
    }
    pollfd waiting{HOST_STDIN, POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0;
}

// Blocks until a key is pending or the input has ended.
void wait_for_key() {
    terminal_draw();
    switch (the_keys.source) {
        case key_source::queue:
            return;
        case key_source::host_stdin:
            plain_terminal_show();
            read_stdin_byte();
            return;
        case key_source::terminal:
            while (!terminal_read_keys(true, &the_keys.pending) && !terminal_input_ended()) {
            }
            return;
    }
}

// True when a key can be read now without waiting (used-up input counts).
bool key_ready() {
    if (!the_keys.pending.empty()) {
        return true;
    }
    switch (the_keys.source) {
        case key_source::queue:
            return true;
        case key_source::host_stdin:
            // Readable means a byte or the end, both of which answer at once.
            return the_keys.input_ended || stdin_has_input();
        case key_source::terminal:
            terminal_changed();
            return terminal_read_keys(false, &the_keys.pending) || terminal_input_ended();
    }
    return true;
}

}  // namespace

void reset_keys() {
    the_keys = key_state{};
}

void use_host_keyboard() {
    the_keys.source =
        terminal_is_open() && ::isatty(HOST_STDIN) ? key_source::terminal : key_source::host_stdin;
    if (the_keys.source == key_source::host_stdin) {
        terminal_keys_not_read();
    }
}

}  // namespace pc_host::detail

namespace pc_host {

void queue_keys(const std::string& keys) {
    for (char each : keys) {
        detail::the_keys.pending.push_back(static_cast<uint8_t>(each));
    }
}

size_t keys_left() {
    return detail::the_keys.pending.size();
}

}  // namespace pc_host

namespace pc {

uint8_t dos_read_key() {
    using namespace pc_host::detail;
    note_key_request();
    if (the_keys.pending.empty()) {
        wait_for_key();
    }
    check_for_break();
    if (the_keys.pending.empty()) {
        return DOS_KEY_ESC;
    }
    const uint8_t key = the_keys.pending.front();
    the_keys.pending.pop_front();
    the_keys.scan_code_next = key == DOS_KEY_EXTENDED && !the_keys.scan_code_next;
    return key;
}

bool dos_key_waiting() {
    using namespace pc_host::detail;
    const bool ready = key_ready();
    check_for_break();
    return ready;
}

}  // namespace pc
