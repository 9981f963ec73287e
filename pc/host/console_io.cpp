// Standard output of the program (handle 1 and DOS function 06h).
#include "pc/host/console_io.h"

#include <unistd.h>

#include <cerrno>

#include "pc/host/internal.h"
#include "pc/host/machine.h"
#include "pc/host/screen.h"
#include "pc/host/settings.h"
#include "pc/host/terminal.h"

namespace pc_host::detail {

namespace {

constexpr int HOST_STDOUT = 1;
constexpr uint8_t BYTE_TAB = 0x09;
constexpr uint8_t BYTE_END_OF_FILE = 0x1A;  // Ctrl-Z
constexpr uint8_t TAB_STOP = 8;             // DOS's tab stops: every eighth column

struct stdout_state {
    stdout_mode mode = stdout_mode::screen;
    bool to_host = false;  // redirected bytes go to the host's stdout
    std::string collected;
};

stdout_state the_stdout;

// Writes everything, retrying short writes; a host stdout that fails (a
// closed pipe, a full disk) loses the bytes, as DOS's console would.
void write_to_host(const char* data, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(HOST_STDOUT, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
}

void put_on_screen(uint8_t byte) {
    if (teletype_output(byte)) {
        terminal_beep();
    }
}

// DOS's console writes blanks from a tab up to the next tab stop, counted
// from the cursor's column.
void expand_tab() {
    do {
        put_on_screen(BLANK_CHARACTER);
    } while (pc_host::cursor_column() % TAB_STOP != 0);
}

// A handle write to the console is in DOS's ASCII mode: tabs are expanded
// and a Ctrl-Z ends what the write shows. Direct output (06h) hands every
// byte to the teletype as it is.
enum class console_mode { ascii, direct };

void to_screen(const char* data, size_t length, console_mode mode) {
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<uint8_t>(data[i]);
        if (mode == console_mode::ascii && byte == BYTE_END_OF_FILE) {
            break;
        }
        if (mode == console_mode::ascii && byte == BYTE_TAB) {
            expand_tab();
        } else {
            put_on_screen(byte);
        }
    }
    terminal_changed();
}

// Standard output: onto the screen, to the host's stdout, or collected.
// Redirected bytes go out as they are, tabs and Ctrl-Z included.
void console_output(const char* data, size_t length, console_mode mode) {
    if (the_stdout.mode == pc_host::stdout_mode::screen) {
        to_screen(data, length, mode);
    } else if (the_stdout.to_host) {
        write_to_host(data, length);
    } else {
        the_stdout.collected.append(data, length);
    }
}

}  // namespace

void reset_stdout() {
    the_stdout = stdout_state{};
}

bool configure_stdout_from_environment(std::string* error) {
    const std::string value = setting_value("PC_STDOUT");
    if (value.empty()) {
        the_stdout.mode = ::isatty(HOST_STDOUT) ? stdout_mode::screen : stdout_mode::redirected;
    } else if (value == "screen") {
        the_stdout.mode = stdout_mode::screen;
    } else if (value == "redirect") {
        the_stdout.mode = stdout_mode::redirected;
    } else {
        *error = bad_setting_message("PC_STDOUT", value, "screen or redirect");
        return false;
    }
    return true;
}

void send_redirected_output_to_host() {
    the_stdout.to_host = true;
}

bool stdout_is_screen() {
    return the_stdout.mode == stdout_mode::screen;
}

}  // namespace pc_host::detail

namespace pc_host {

void set_stdout_mode(stdout_mode mode) {
    detail::the_stdout.mode = mode;
}

std::string redirected_output() {
    return detail::the_stdout.collected;
}

}  // namespace pc_host

namespace pc {

void write_stdout(const char* data, size_t length) {
    using namespace pc_host::detail;
    console_output(data, length, console_mode::ascii);
}

void dos_direct_output(uint8_t character) {
    using namespace pc_host::detail;
    const char byte = static_cast<char>(character);
    console_output(&byte, 1, console_mode::direct);
}

}  // namespace pc
