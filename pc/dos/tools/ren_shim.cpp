// RENSHIM.COM: stands in front of DOSBox's shell as COMSPEC in the DOSBox
// scenarios, so that REN behaves as MS-DOS's does.
//
// MS-DOS's REN renames a file on any drive ("ren c:\config.new config.sys"
// while A: is current renames within C:\). DOSBox 0.74's REN fails without
// a word whenever the file lies on a drive other than the current one, as
// it does for zkinst (its own drive A: is current). The shim makes the old
// name's drive current for the length of a REN and the drive that was
// current before again afterwards; every command line goes unchanged to the
// real interpreter: REAL_COMSPEC, else Z:\COMMAND.COM.
#include "pc/dos/command_tail.h"
#include "pc/dos/environment.h"
#include "pc/dos/interpreter.h"
#include "pc/dos/real_mode.h"
#include "pc/pc.h"
#include "pc/program.h"

namespace {

constexpr uint16_t LINE_SIZE = 160;
constexpr char DEFAULT_INTERPRETER[] = "Z:\\COMMAND.COM";

char tail[LINE_SIZE];
char line[LINE_SIZE];
char interpreter[pc_dos::DOS_PATH_SIZE];

char upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

const char* skip_blanks(const char* text) {
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    return text;
}

// When text starts with the word (any case) and a blank or its end, the
// text after the word; else nullptr.
const char* after_word(const char* text, const char* word) {
    for (; *word != 0; ++word, ++text) {
        if (upper(*text) != *word) {
            return nullptr;
        }
    }
    return (*text == ' ' || *text == '\t' || *text == 0) ? text : nullptr;
}

// The drive (1 = A:) named at the start of the first word after "ren",
// 0 when the command is no REN or its file names no drive.
uint8_t ren_drive(const char* command) {
    const char* rest = after_word(command, "REN");
    if (rest == nullptr) {
        rest = after_word(command, "RENAME");
    }
    if (rest == nullptr) {
        return 0;
    }
    const char* name = skip_blanks(rest);
    char letter = upper(name[0]);
    if (letter < 'A' || letter > 'Z' || name[1] != ':') {
        return 0;
    }
    return uint8_t(letter - 'A' + 1);
}

void copy(char* target, const char* text, uint16_t size) {
    uint16_t i = 0;
    for (; text[i] != 0 && i + 1 < size; ++i) {
        target[i] = text[i];
    }
    target[i] = 0;
}

int shim(int, char**) {
    pc_dos::command_tail(tail, sizeof tail);
    const char* command = skip_blanks(tail);
    const char* after_switch = after_word(command, "/C");
    copy(line, after_switch != nullptr ? skip_blanks(after_switch) : command, sizeof line);
    if (!pc_dos::environment_value("REAL_COMSPEC", interpreter, sizeof interpreter)) {
        copy(interpreter, DEFAULT_INTERPRETER, sizeof interpreter);
    }
    uint8_t current = pc::current_drive();
    uint8_t drive = ren_drive(line);
    if (drive != 0) {
        pc::select_drive(drive);
    }
    bool started = pc_dos::run_interpreter_program(interpreter, line);
    pc::select_drive(current);
    return started ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    return pc::run_program(shim, argc, argv);
}
