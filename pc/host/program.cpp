// How a program starts on the host: the machine from the PC_* settings, the
// screen drawn in the terminal, and at every end the screen dump and the
// terminal put back.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "pc/host/console_io.h"
#include "pc/host/internal.h"
#include "pc/host/keys.h"
#include "pc/host/machine.h"
#include "pc/host/plain_terminal.h"
#include "pc/host/resident_machine.h"
#include "pc/host/screen_dump_file.h"
#include "pc/host/terminal.h"

namespace {

constexpr int EXIT_BAD_SETTING = 2;
constexpr int EXIT_HOST_FAILURE = 3;

std::string host_program_name(char** argv) {
    if (argv == nullptr || argv[0] == nullptr) {
        return "program";
    }
    const std::string path = argv[0];
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The words after the program's name, as DOS's command tail holds them:
// each after one blank.
std::string command_tail(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        tail += ' ';
        tail += argv[i];
    }
    return tail;
}

// Opens the drawing when stdin or stdout is a terminal. A run with neither
// is fully scripted: it leaves the user's terminal alone (parallel test runs
// too). Returns true when the screen goes to a terminal that cannot be drawn
// on: the user is told so, and sees the final screen at the end.
bool open_drawing(const std::string& name) {
    const bool stdout_terminal = ::isatty(STDOUT_FILENO) != 0;
    if (!stdout_terminal && !::isatty(STDIN_FILENO)) {
        return false;
    }
    if (pc_host::detail::open_terminal() || !stdout_terminal ||
        !pc_host::detail::stdout_is_screen()) {
        return false;
    }
    // Keys typed there then come one at a time, and the screen's text is
    // printed as it changes; with the keys redirected, the final screen at
    // the end.
    const char* shown = pc_host::detail::open_plain_terminal()
                            ? "its text is printed as it changes"
                            : "the final screen is printed at the end";
    std::fprintf(stderr,
                 "%s: cannot draw the screen on this terminal (TERM is unset or dumb, or "
                 "/dev/tty does not open); %s\n",
                 name.c_str(), shown);
    return true;
}

// What every end shares: the dump written, the terminal restored, and the
// final screen shown on a terminal that was not drawn on.
void finish_run(const std::string& name, bool undrawn_terminal) {
    pc_host::detail::close_terminal();
    if (undrawn_terminal && !pc_host::detail::close_plain_terminal()) {
        pc_host::detail::print_screen_text(stdout);
    }
    std::string error;
    if (!pc_host::detail::write_screen_dump_file(&error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    }
}

}  // namespace

namespace pc {

int run_program(program_entry entry, int argc, char** argv) {
    const std::string name = host_program_name(argv);
    pc_host::reset_machine();
    pc_host::set_program_options(command_tail(argc, argv));
    std::string error;
    if (!pc_host::configure_from_environment(&error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        std::exit(EXIT_BAD_SETTING);
    }
    // A closed pipe on stdout must not end the program with the terminal
    // still raw; the bytes are lost instead, as on DOS.
    std::signal(SIGPIPE, SIG_IGN);
    const bool undrawn_terminal = open_drawing(name);
    pc_host::detail::send_redirected_output_to_host();
    pc_host::detail::use_host_keyboard();
    try {
        const pc_host::run_result result = pc_host::run_guarded(entry);
        finish_run(name, undrawn_terminal);
        std::exit(result.exit_code);
    } catch (const std::exception& failure) {
        finish_run(name, undrawn_terminal);
        std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.what());
        std::exit(EXIT_HOST_FAILURE);
    }
}

}  // namespace pc
