// Handing one command line to the DOS command interpreter.
#include "console/command.h"

#include "pc/pc.h"

namespace console {

void run_command(const char* text) {
    pc::run_interpreter(text);
}

}  // namespace console
