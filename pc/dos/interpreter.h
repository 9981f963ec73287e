// Running a command interpreter of our choosing, for tools that stand in
// front of the real one.
#pragma once

namespace pc_dos {

// Executes the interpreter program (a full DOS path) with "/c" and the
// command line; false when DOS could not start it.
bool run_interpreter_program(const char* program, const char* command_line);

}  // namespace pc_dos
