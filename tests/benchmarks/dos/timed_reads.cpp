// BENCHRD.COM: the benchmarks' work inside the guest, timed there and
// checked byte for byte. Only the DOS calls are timed; the checksums are
// computed between them.
//
//   BENCHRD F path chunk   reads the file in reads of chunk bytes (1-32768)
//   BENCHRD T path chunk   walks the folder and every folder below it as
//                          DIR /S does (find first and find next, folders
//                          included) and reads every file as above
//   BENCHRD X command      hands the command to the interpreter
//
// It prints one line:
//
//   timer tsc|pit rate R elapsed E files N folders M bytes B sum S
//
// E is the counter's count over the work (hex, 64 bits), R its count over
// 18 BIOS ticks (hex; for the timer chip 18 x 65536), so
// seconds = E / R * 18 / 18.2065. S (hex) is, for each file, the Adler-32 of
// its path as given and found (e.g. "D:\A\B.TXT"), a NUL and its bytes,
// summed modulo 2^32: the host computes the same from the image. Exit code
// 0, or 1 when the work failed (the line then starts "failed").
#include "console/adler32.h"
#include "console/output.h"
#include "pc/dos/command_tail.h"
#include "pc/dos/real_mode.h"
#include "pc/pc.h"
#include "pc/program.h"
#include "tests/benchmarks/dos/guest_timer.h"

namespace {

constexpr uint16_t TAIL_SIZE = 128;
constexpr uint16_t PATH_SIZE = 128;
constexpr uint16_t LARGEST_CHUNK = 32768;
constexpr uint16_t RATE_TICKS = 18;
constexpr uint8_t DEEPEST_FOLDER = 16;

constexpr uint8_t DOS_SET_TRANSFER_AREA = 0x1A;
constexpr uint8_t DOS_FIND_FIRST = 0x4E;
constexpr uint8_t DOS_FIND_NEXT = 0x4F;
constexpr uint8_t DOS_EXTENDED_ERROR = 0x59;
constexpr uint16_t FIND_FOLDERS_TOO = pc::FILE_ATTRIBUTE_DIRECTORY;

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;

uint8_t buffer[LARGEST_CHUNK];
uint16_t chunk = LARGEST_CHUNK;
uint64_t elapsed = 0;
uint32_t files = 0;
uint32_t folders = 0;
uint32_t total_bytes = 0;
uint32_t sum = 0;

// ------------------------------------------------------------ timed calls

uint64_t started;
void start_call() {
    started = guest_timer::now();
}
void end_call() {
    elapsed += guest_timer::now() - started;
}

void set_transfer_area(pc::directory_search* search) {
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_SET_TRANSFER_AREA);
    r.dx = pc_dos::offset_of(search);
    pc_dos::call_dos(r);
}

// Find first (pattern) or find next (nullptr) into search; true when found.
bool find(const char* pattern, pc::directory_search* search) {
    set_transfer_area(search);
    pc_dos::registers r;
    r.ax = pc_dos::function(pattern != nullptr ? DOS_FIND_FIRST : DOS_FIND_NEXT);
    r.cx = FIND_FOLDERS_TOO;
    r.dx = pc_dos::offset_of(pattern);
    start_call();
    const bool carry = pc_dos::call_dos(r);
    end_call();
    return !carry;
}

// DOS's own code of the call that failed last (INT 21h 59h): pc::file_read
// answers only -1, and the code tells a drive that was not ready from a
// disc that changed or a request the extension refused.
uint16_t extended_error() {
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_EXTENDED_ERROR);
    pc_dos::call_dos(r);
    return r.ax;
}

// ------------------------------------------------------------------ work

uint16_t length_of(const char* text) {
    uint16_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

bool read_file(const char* path) {
    console::adler32 check;
    uint32_t bytes_read = 0;
    check.add(reinterpret_cast<const uint8_t*>(path), length_of(path) + 1u);
    start_call();
    const pc::file_result opened = pc::file_open(path, pc::open_access::read);
    end_call();
    if (opened.error != pc::DOS_OK) {
        console::print_format("failed to open %s: error %u\n", path, opened.error);
        return false;
    }
    for (;;) {
        start_call();
        const int32_t got = pc::file_read(opened.handle, buffer, chunk);
        end_call();
        if (got < 0) {
            console::print_format("failed to read %s at byte %u: error %u\n", path, bytes_read,
                                  extended_error());
            return false;
        }
        if (got == 0) {
            break;
        }
        check.add(buffer, static_cast<uint32_t>(got));
        bytes_read += static_cast<uint32_t>(got);
        total_bytes += static_cast<uint32_t>(got);
    }
    start_call();
    pc::file_close(opened.handle);
    end_call();
    ++files;
    sum += check.value();
    return true;
}

bool is_dot_entry(const char* name) {
    return name[0] == '.';
}

// Appends text at path[at]; the new end, or 0 when it does not fit.
uint16_t append(char* path, uint16_t at, const char* text) {
    for (; *text != 0; ++text) {
        if (at + 1 >= PATH_SIZE) {
            return 0;
        }
        path[at++] = *text;
    }
    path[at] = 0;
    return at;
}

// path holds "D:\" or "D:\A\B\" (ending in a backslash) up to `end`.
bool walk(char* path, uint16_t end, uint8_t depth) {
    if (depth > DEEPEST_FOLDER || append(path, end, "*.*") == 0) {
        console::print_format("failed: %s is too deep\n", path);
        return false;
    }
    ++folders;
    pc::directory_search search;
    for (bool found = find(path, &search); found; found = find(nullptr, &search)) {
        if (is_dot_entry(search.name)) {
            continue;
        }
        uint16_t name_end = append(path, end, search.name);
        if (name_end == 0) {
            console::print_format("failed: path too long below %s\n", path);
            return false;
        }
        if (search.attributes & pc::FILE_ATTRIBUTE_DIRECTORY) {
            name_end = append(path, name_end, "\\");
            if (name_end == 0 || !walk(path, name_end, static_cast<uint8_t>(depth + 1))) {
                return false;
            }
        } else if (!read_file(path)) {
            return false;
        }
    }
    path[end] = 0;
    return true;
}

bool run_command(const char* command) {
    start_call();
    pc::run_interpreter(command);
    end_call();
    return true;
}

// ------------------------------------------------------------ the command

const char* skip_blanks(const char* text) {
    while (*text == ' ') {
        ++text;
    }
    return text;
}

// Copies the word at text into word (PATH_SIZE), answers what follows it.
const char* take_word(const char* text, char* word) {
    text = skip_blanks(text);
    uint16_t length = 0;
    while (*text != 0 && *text != ' ' && length + 1 < PATH_SIZE) {
        word[length++] = *text++;
    }
    word[length] = 0;
    return skip_blanks(text);
}

bool parse_chunk(const char* text) {
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + static_cast<uint32_t>(*text - '0');
        if (value > LARGEST_CHUNK) {
            return false;
        }
    }
    if (*text != 0 || value == 0) {
        return false;
    }
    chunk = static_cast<uint16_t>(value);
    return true;
}

bool do_work(char mode, char* path, const char* rest) {
    if (mode == 'X') {
        return run_command(rest);
    }
    char chunk_word[PATH_SIZE];
    take_word(rest, chunk_word);
    if (!parse_chunk(chunk_word)) {
        console::print("failed: the chunk is 1 to 32768 bytes\n");
        return false;
    }
    if (mode == 'F') {
        return read_file(path);
    }
    if (mode == 'T') {
        const uint16_t end = length_of(path);
        if (end == 0 || path[end - 1] != '\\') {
            console::print("failed: the folder ends in a backslash (D:\\)\n");
            return false;
        }
        return walk(path, end, 0);
    }
    console::print("failed: usage BENCHRD F|T path chunk, or BENCHRD X command\n");
    return false;
}

void print_result(uint64_t rate) {
    console::print_format(
        "timer %s rate %X%08X elapsed %X%08X files %u folders %u bytes %u sum %X\n",
        guest_timer::uses_tsc() ? "tsc" : "pit", static_cast<uint32_t>(rate >> 32),
        static_cast<uint32_t>(rate), static_cast<uint32_t>(elapsed >> 32),
        static_cast<uint32_t>(elapsed), files, folders, total_bytes, sum);
}

int timed_reads_main(int, char**) {
    static char tail[TAIL_SIZE];
    static char mode_word[PATH_SIZE];
    static char path[PATH_SIZE];
    pc_dos::command_tail(tail, sizeof tail);
    const char* rest = take_word(tail, mode_word);
    const char mode = mode_word[0];
    if (mode != 'X') {
        rest = take_word(rest, path);
    }
    guest_timer::start();
    const uint64_t rate = guest_timer::uses_tsc()
                              ? guest_timer::count_over_ticks(RATE_TICKS)
                              : uint64_t(RATE_TICKS) * guest_timer::PIT_COUNTS_PER_TICK;
    if (!do_work(mode, path, rest)) {
        return EXIT_FAILED;
    }
    print_result(rate);
    return EXIT_DONE;
}

}  // namespace

int main(int argc, char** argv) {
    return pc::run_program(timed_reads_main, argc, argv);
}
