// Handing one command line to the DOS command interpreter.
#pragma once

namespace console {

// Writes out the open text files' buffers, then runs COMSPEC (else
// command.com along PATH) with "/c" and the text and returns when it has
// ended. Callers rely only on the command's effect on
// disk; nothing about its outcome is returned.
void run_command(const char* text);

}  // namespace console
