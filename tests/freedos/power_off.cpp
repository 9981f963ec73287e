// POWEROFF.COM: ends the QEMU machine of the FreeDOS tests at once, through
// QEMU's isa-debug-exit device at port F4h. QEMU then ends with the status
// (code x 2) + 1, so the rig tells a batch that ran to its end (code 0,
// status 1) from a time-out or a reset.
//
// Usage: POWEROFF [code]   code 0 to 127, 0 when none is given. On a machine
// without that device the write goes nowhere and the program ends with
// exit code 1.
#include "pc/dos/command_tail.h"
#include "pc/pc.h"
#include "pc/program.h"

namespace {

constexpr uint16_t DEBUG_EXIT_PORT = 0xF4;
constexpr uint16_t WORD_SIZE = 8;  // longer than any code
constexpr uint8_t LARGEST_CODE = 127;
constexpr int EXIT_STILL_RUNNING = 1;

// The first word of the command tail as a decimal number; 0 for none, and
// LARGEST_CODE for anything larger or not a number.
uint8_t code_from_tail() {
    char word[WORD_SIZE];
    pc_dos::command_tail_word(word, sizeof word);
    unsigned code = 0;
    for (const char* digit = word; *digit != 0; ++digit) {
        if (*digit < '0' || *digit > '9') {
            return LARGEST_CODE;
        }
        code = code * 10 + unsigned(*digit - '0');
        if (code > LARGEST_CODE) {
            return LARGEST_CODE;
        }
    }
    return uint8_t(code);
}

}  // namespace

namespace power_off {

int main(int, char**) {
    pc::port_out8(DEBUG_EXIT_PORT, code_from_tail());
    return EXIT_STILL_RUNNING;
}

}  // namespace power_off

int main(int argc, char** argv) {
    return pc::run_program(power_off::main, argc, argv);
}
