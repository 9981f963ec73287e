// The installer's shared values and its one way out.
#include "installer/program_stop.h"

#include "console/output.h"
#include "console/process_end.h"
#include "pc/pc.h"

namespace zkinst {

int8_t start_drive = 0;
int8_t reserved_drive_letters = 0;

void end_program(uint8_t exit_code) {
    pc::select_drive(static_cast<uint8_t>(start_drive));
    console::end_process(exit_code);
}

void end_not_completed() {
    console::print("ZK Installer has not been completed.\n");
    end_program(EXIT_CODE_FAILED);
}

}  // namespace zkinst
