// Running the command interpreter with "/c" and a command line (EXEC 4B00h).
//
// The interpreter is COMSPEC when it is set and starts; otherwise the first
// COMMAND.COM found along PATH.
#include "pc/dos/interpreter.h"

#include "pc/dos/environment.h"
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t DOS_EXEC_LOAD_AND_RUN = 0x4B00;
constexpr uint16_t PATH_SIZE = pc_dos::DOS_PATH_SIZE;
constexpr uint16_t PATH_VARIABLE_SIZE = 256;
// A command tail: a length byte, at most 126 characters, then CR.
constexpr uint8_t TAIL_TEXT_LIMIT = pc_dos::COMMAND_TAIL_TEXT_LIMIT;
constexpr char SWITCH_RUN_AND_END[] = " /c ";
constexpr char INTERPRETER_NAME[] = "COMMAND.COM";
constexpr char PATH_SEPARATOR = ';';

struct [[gnu::packed]] far_pointer {
    uint16_t offset;
    uint16_t segment;
};

// The parameter block of function 4B00h.
struct [[gnu::packed]] exec_parameters {
    uint16_t environment;  // 0: the child gets a copy of ours
    far_pointer command_tail;
    far_pointer first_fcb;
    far_pointer second_fcb;
};

struct [[gnu::packed]] command_tail {
    uint8_t length;
    char text[TAIL_TEXT_LIMIT + 1];
};

}  // namespace

// Where the stack pointer is kept across EXEC: DOS 2 returns from it with
// every register changed, SS:SP included, so it is found through CS.
extern "C" {
uint32_t zk_exec_saved_esp;
}

namespace {

// Loads and runs the program; false when DOS could not start it. EXEC may
// change every register, so each one is an output, a clobber or saved here.
bool exec(const char* program, const exec_parameters* parameters) {
    uint16_t ax = DOS_EXEC_LOAD_AND_RUN;
    uint16_t bx = pc_dos::offset_of(parameters);
    uint16_t dx = pc_dos::offset_of(program);
    bool carry;
    asm volatile(
        "pushl %%ebp\n\t"
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movl %%esp, %%cs:zk_exec_saved_esp\n\t"
        "int %[dos]\n\t"
        "movw %%cs, %%bx\n\t"
        "movw %%bx, %%ss\n\t"
        "movl %%cs:zk_exec_saved_esp, %%esp\n\t"
        "popw %%es\n\t"
        "popw %%ds\n\t"
        "popl %%ebp\n\t"
        "cld"
        : "+a"(ax), "+b"(bx), "+d"(dx), "=@ccc"(carry)
        : [dos] "i"(pc_dos::INT_DOS)
        : "ecx", "esi", "edi", "memory", "cc");
    return !carry;
}

void build_tail(const char* command_line, command_tail* tail) {
    uint8_t length = 0;
    const char* parts[] = {SWITCH_RUN_AND_END, command_line};
    for (const char* part : parts) {
        for (; *part != 0 && length < TAIL_TEXT_LIMIT; ++part) {
            tail->text[length++] = *part;
        }
    }
    tail->length = length;
    tail->text[length] = pc_dos::COMMAND_TAIL_END;
}

bool is_plain_file(const char* path) {
    int16_t attributes = pc::file_attributes(path);
    return attributes >= 0 && (attributes & pc::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Puts "directory\COMMAND.COM" into candidate; false when it does not fit.
bool join(const char* directory, uint16_t length, char* candidate) {
    uint16_t name_length = sizeof(INTERPRETER_NAME) - 1;
    if (length + 1 + name_length >= PATH_SIZE) {
        return false;
    }
    uint16_t at = 0;
    for (; at < length; ++at) {
        candidate[at] = directory[at];
    }
    if (at > 0 && candidate[at - 1] != '\\' && candidate[at - 1] != ':') {
        candidate[at++] = '\\';
    }
    for (const char* name = INTERPRETER_NAME; *name != 0; ++name) {
        candidate[at++] = *name;
    }
    candidate[at] = 0;
    return true;
}

// Tries COMMAND.COM in every directory of PATH, in order.
bool exec_along_path(const exec_parameters* parameters) {
    static char path[PATH_VARIABLE_SIZE];
    static char candidate[PATH_SIZE];
    if (!pc_dos::environment_value("PATH", path, sizeof path)) {
        return false;
    }
    const char* start = path;
    while (true) {
        const char* end = start;
        while (*end != 0 && *end != PATH_SEPARATOR) {
            ++end;
        }
        uint16_t length = uint16_t(end - start);
        if (length > 0 && join(start, length, candidate) && is_plain_file(candidate) &&
            exec(candidate, parameters)) {
            return true;
        }
        if (*end == 0) {
            return false;
        }
        start = end + 1;
    }
}

// The parameter block for EXEC, with the tail built from the command line.
const exec_parameters* prepare_exec(const char* command_line) {
    static command_tail tail;
    static exec_parameters parameters;
    build_tail(command_line, &tail);
    uint16_t segment = pc_dos::program_segment();
    parameters.environment = 0;
    parameters.command_tail = {pc_dos::offset_of(&tail), segment};
    parameters.first_fcb = {pc_dos::PSP_FIRST_FCB, segment};
    parameters.second_fcb = {pc_dos::PSP_SECOND_FCB, segment};
    return &parameters;
}

}  // namespace

namespace pc_dos {

bool run_interpreter_program(const char* program, const char* command_line) {
    return exec(program, prepare_exec(command_line));
}

}  // namespace pc_dos

namespace pc {

void run_interpreter(const char* command_line) {
    static char comspec[PATH_SIZE];
    const exec_parameters* parameters = prepare_exec(command_line);
    if (pc_dos::environment_value("COMSPEC", comspec, sizeof comspec) && comspec[0] != 0 &&
        exec(comspec, parameters)) {
        return;
    }
    exec_along_path(parameters);
}

}  // namespace pc
