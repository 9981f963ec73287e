// The installer's shared values and its one way out.
#include "installer/program_stop.h"

#include "pc/pc.h"

namespace zkinst {

int8_t start_drive = 0;
int8_t reserved_drive_letters = 0;

void end_program(uint8_t exit_code) {
    pc::select_drive(static_cast<uint8_t>(start_drive));
    pc::end_process(exit_code);
}

}  // namespace zkinst
