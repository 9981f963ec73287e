// Handing one command line to the DOS command interpreter.
#include "console/command.h"

#include "console/text_file.h"
#include "pc/pc.h"

namespace console {

void run_command(const char* text) {
    // The command may read or copy a file the program is writing.
    flush_open_text_files();
    pc::run_interpreter(text);
}

}  // namespace console
