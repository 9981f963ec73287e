// How a program starts on the machine.
#pragma once

#include <cstdint>

namespace pc {

// The text after the program name (DOS's command tail), NUL-terminated and
// cut to size - 1 characters; answers its length.
uint16_t program_options(char* text, uint16_t size);

// A program's own main: argv[0] is the program path as DOS hands it over
// (the full path of the program file under DOS 3 and later).
using program_entry = int (*)(int argc, char** argv);

// Sets the machine up, runs the program's main and ends the process with its
// result; it does not return (a main that ends through end_process ends
// there). On the virtual PC the setting up reads the PC_* settings first (a
// malformed one ends with exit code 2) and takes the command tail from argv.
// A program's entry file calls it from its own main,
//   int main(int c, char** v) { return pc::run_program(zkinst::main, c, v); }
// after what that program needs in place first (ZKPLAY's on the virtual PC
// puts the machine's CD-ROM extension in front of the driver's core).
int run_program(program_entry entry, int argc, char** argv);

}  // namespace pc
