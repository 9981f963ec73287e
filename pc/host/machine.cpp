// The virtual PC as a whole: a fresh machine, its settings, and running a
// program's main in-process with its way out through end_process.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pc/host/clock.h"
#include "pc/host/console_io.h"
#include "pc/host/dos_identity.h"
#include "pc/host/internal.h"
#include "pc/host/keys.h"
#include "pc/host/machine.h"
#include "pc/host/mscdex.h"
#include "pc/host/power_cut.h"
#include "pc/host/program_path.h"
#include "pc/host/screen.h"
#include "pc/host/screen_dump_file.h"

namespace pc_host::detail {

namespace {

constexpr uint8_t EXIT_CODE_MASK = 0xFF;  // DOS keeps the low byte

// Thrown by end_process and caught by run_guarded only. Core code keeps no
// objects with destructors on its frames, so unwinding through it is safe.
struct process_end {
    uint8_t exit_code;
};

// How many run_guarded calls are under way; an end_process with none to
// catch it is a fault of the caller (a test that called a flow directly).
int guarded_runs = 0;

struct guarded_run_scope {
    guarded_run_scope() { ++guarded_runs; }
    ~guarded_run_scope() { --guarded_runs; }
    guarded_run_scope(const guarded_run_scope&) = delete;
    guarded_run_scope& operator=(const guarded_run_scope&) = delete;
};

}  // namespace

void reset_console() {
    reset_screen();
    reset_stdout();
    reset_keys();
    reset_clock();
    reset_mscdex();
    reset_program_path();
    reset_screen_dump_file();
    reset_power_cut();
    reset_dos_kind();
}

}  // namespace pc_host::detail

namespace pc_host {

void reset_machine() {
    detail::reset_console();
    detail::reset_drives();
    detail::reset_interpreter();
    detail::reset_ide();
    detail::reset_conventional_memory();
}

bool configure_from_environment(std::string* error) {
    using namespace detail;
    return configure_program_path_from_environment(error) &&
           configure_mscdex_from_environment(error) && configure_clock_from_environment(error) &&
           configure_screen_dump_from_environment(error) &&
           configure_stdout_from_environment(error) && configure_drives_from_environment(error) &&
           configure_interpreter_from_environment(error) && configure_ide_from_environment(error) &&
           configure_power_cut_from_environment(error) &&
           configure_dos_kind_from_environment(error);
}

run_result run_guarded(pc::program_entry entry) {
    std::string path = detail::program_path_for_run();
    std::vector<char> argument(path.begin(), path.end());
    argument.push_back('\0');
    char* argv[] = {argument.data(), nullptr};
    const detail::guarded_run_scope scope;
    try {
        const int code = entry(1, argv);
        return {code & detail::EXIT_CODE_MASK, false};
    } catch (const detail::process_end& ended) {
        return {ended.exit_code, true};
    }
}

}  // namespace pc_host

namespace pc {

void end_process(uint8_t exit_code) {
    if (pc_host::detail::guarded_runs == 0) {
        std::fprintf(stderr, "pc::end_process(%u) outside pc_host::run_guarded\n",
                     static_cast<unsigned>(exit_code));
        std::abort();
    }
    throw pc_host::detail::process_end{exit_code};
}

}  // namespace pc
