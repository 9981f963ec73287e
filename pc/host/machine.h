// The virtual PC of the host build: how it is set up, driven and inspected.
//
// The programs themselves see only pc/pc.h. This header is for the host's
// own start-up (pc::run_program reads the PC_* settings into it) and for the
// tests, which set a machine up, run a program's main in-process and then
// look at the screen, the files and the commands handed to the interpreter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "pc/program.h"

namespace pc_host {

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLUMNS = 80;

// ------------------------------------------------------------ the machine

// A fresh machine: no drives mapped, no network drives, current drive C:,
// no program path, no active CD-ROM extension, a blank screen (spaces in
// attribute 7) with the cursor at (0, 0) and the underline shape (6, 7), no
// keys queued, the clock at the host's time and running in real time,
// standard output on the screen, the built-in interpreter, no command log,
// no disk faults, no file handles open.
void reset_machine();

// Reads every PC_* setting (and COMSPEC) from the environment into the
// machine, as pc::run_program does for a real run. Returns false and sets
// error to a one-line message when a setting is malformed.
bool configure_from_environment(std::string* error);

// ------------------------------------------------------------------ drives

// Maps a drive letter (A-Z, either case) to a host folder, which must exist.
void map_drive(char letter, const std::filesystem::path& folder);
// Letters that exist but answer the removable-media query with an error.
void set_network_drives(const std::string& letters);
void set_current_drive(uint8_t drive);  // 1 = A:
// The host path a DOS path names on the current machine (for tests that
// look at files); empty when the path lies on no mapped drive or would
// reach outside its drive's folder.
std::filesystem::path host_path_of(const std::string& dos_path);

// ------------------------------------------------------------------- files

// The next `count` successful writes go through; every write after them
// stores nothing and reports a full disk (0 bytes written). Negative: never
// fail (the default).
void fail_writes_after(int count);
// Number of pc::file_write calls so far (including failed ones).
int write_call_count();
// The next `count` reads go through; every read after them fails as a
// damaged disk does (-1, nothing read). Negative: never fail (the default).
void fail_reads_after(int count);
// Handles the program left open.
int open_handle_count();

// ------------------------------------------------------------------ screen

struct cell {
    uint8_t character;
    uint8_t attribute;
};

cell screen_cell(int row, int column);
// The 80 characters of a row as a string (cell bytes, trailing blanks kept).
std::string screen_row(int row);
uint8_t cursor_row();
uint8_t cursor_column();
bool cursor_visible();
uint8_t cursor_start_line();
uint8_t cursor_end_line();
// The screen dump: 25 lines of 80 characters, 25 lines of 160 hex digits of
// attributes, then "cursor ROW COLUMN shown|hidden", each line ending "\n".
std::string screen_dump();

// ---------------------------------------------------------- standard output

// Where the program's standard output goes: onto the virtual screen at the
// cursor, as DOS's console does (the default), or collected as redirected
// output (the screen is left alone).
enum class stdout_mode { screen, redirected };
void set_stdout_mode(stdout_mode mode);
// Everything written to redirected standard output so far.
std::string redirected_output();

// -------------------------------------------------------------------- keys

// Queues key codes as redirected standard input would deliver them, byte by
// byte. When the queue is used up, a key read gives Esc (27) and a key is
// always waiting.
void queue_keys(const std::string& keys);
// Keys still queued.
size_t keys_left();

// ------------------------------------------------------------------- clock

// Sets the DOS date and time; the clock runs on from there.
void set_clock(const pc::dos_date& date, const pc::dos_time& time);
// Real time (the default), or virtual time: the clock stands still except
// that every read of the time or of the running count (pc::monotonic_ms)
// moves it on by step_ms milliseconds (0: it only moves through
// advance_clock_ms). Virtual time makes time-outs exact and fast in tests.
// Setting the clock moves the time of day only; time passing (a step,
// advance_clock_ms, real time) moves the running count with it.
void set_virtual_clock(uint32_t step_ms);
void advance_clock_ms(uint32_t ms);

// ------------------------------------------------------ conventional memory

// The first megabyte and the 64 KB past it (pc::CONVENTIONAL_MEMORY_BYTES),
// where pc::far_copy_in, far_copy_out and port_in16_string_far reach by the
// linear address segment x 16 + offset. Zero after reset_machine.
uint8_t* conventional_memory();

// The BIOS data area's timer tick count (the dword at 0040:006C), which the
// virtual PC's timer does not keep: a test sets it, and may have a timer
// tick come in the middle of the next read of it, as the timer interrupt
// can between the bytes of a copy on a PC: once `bytes` (1-3) of its bytes
// have been read, the count becomes `new_count`.
void set_bios_tick_count(uint32_t count);
void tick_during_next_tick_count_read(uint32_t new_count, unsigned bytes);

// ------------------------------------------------------ CD-ROM extension

void set_mscdex_drives(uint16_t count);
// The first of those letters on 1500h's CX (0 is A:); D: by default.
constexpr uint16_t DEFAULT_MSCDEX_FIRST_DRIVE = 3;
void set_mscdex_first_drive(uint16_t drive);
// What answers 1510h's device requests for those letters, in order as the
// driver's units (the subunit filled in): the CD-ROM driver the virtual
// PC's extension serves. None by default: 1510h then refuses every drive.
// While a resident program has hooked 2Fh (pc/host/resident_machine.h),
// 1510h goes to it instead, as DOS hands it to the extension loaded.
using cdrom_request_handler = void (*)(pc::far_address request);
void set_cdrom_request_handler(cdrom_request_handler handler);

// ----------------------------------------------------- command interpreter

// Empty: the built-in interpreter. Otherwise the host program run as
// `comspec /c text` (an argument vector, never through a shell).
void set_comspec(const std::string& host_program);
// Every command line handed to the interpreter so far, in order.
const std::vector<std::string>& command_log();
// Also append each command line to this host file (empty: none).
void set_command_log_file(const std::filesystem::path& file);

// --------------------------------------------------------------- programs

// The DOS path the program is started as (argv[0]); empty: derived from the
// executable's place, else left without a drive.
void set_program_path(const std::string& dos_path);

struct run_result {
    int exit_code;
    bool ended_by_end_process;  // false when main returned
};

// Runs a program's main in-process on the current machine, as DOS would:
// argv[0] is the program path. Catches pc::end_process, so a flow that ends
// the program returns here with its exit code. The machine (screen, files,
// log) stays as the program left it.
run_result run_guarded(pc::program_entry entry);

}  // namespace pc_host
