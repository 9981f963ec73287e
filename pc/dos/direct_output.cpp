// One character to the console at the cursor (interrupt 21h, function 06h):
// for the programs, and for the driver, which may call only DOS's character
// functions while DOS initialises it.
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t DOS_DIRECT_CONSOLE_IO = 0x06;
constexpr uint8_t DOS_CHARACTER_OUTPUT = 0x02;
// Function 06h reads a key instead of writing when DL holds FFh.
constexpr uint8_t DIRECT_IO_INPUT_REQUEST = 0xFF;

}  // namespace

namespace pc {

void dos_direct_output(uint8_t character) {
    pc_dos::registers r;
    bool is_input_request = character == DIRECT_IO_INPUT_REQUEST;
    r.ax = pc_dos::function(is_input_request ? DOS_CHARACTER_OUTPUT : DOS_DIRECT_CONSOLE_IO);
    r.dx = character;
    pc_dos::call_dos(r);
}

}  // namespace pc
