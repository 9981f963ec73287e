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
#include "pc/host/keys.h"
#include "pc/host/machine.h"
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

// What every end shares: the dump written, the terminal restored.
void finish_run(const std::string& name) {
    pc_host::detail::close_terminal();
    std::string error;
    if (!pc_host::detail::write_screen_dump_file(&error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    }
}

}  // namespace

namespace pc {

int run_program(program_entry entry, int, char** argv) {
    const std::string name = host_program_name(argv);
    pc_host::reset_machine();
    std::string error;
    if (!pc_host::configure_from_environment(&error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        std::exit(EXIT_BAD_SETTING);
    }
    // A closed pipe on stdout must not end the program with the terminal
    // still raw; the bytes are lost instead, as on DOS.
    std::signal(SIGPIPE, SIG_IGN);
    // A run with neither stdin nor stdout on a terminal is fully scripted:
    // it leaves the user's terminal alone (parallel test runs too).
    if (::isatty(STDIN_FILENO) || ::isatty(STDOUT_FILENO)) {
        pc_host::detail::open_terminal();
    }
    pc_host::detail::send_redirected_output_to_host();
    pc_host::detail::use_host_keyboard();
    try {
        const pc_host::run_result result = pc_host::run_guarded(entry);
        finish_run(name);
        std::exit(result.exit_code);
    } catch (const std::exception& failure) {
        finish_run(name);
        std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.what());
        std::exit(EXIT_HOST_FAILURE);
    }
}

}  // namespace pc
