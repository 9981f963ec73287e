// The DOS environment block of our program: NAME=value strings, an empty
// string, then (DOS 3 and later) a word count and the program's full path.
#pragma once

#include <cstdint>

namespace pc_dos {

// Copies the value of the variable (name in upper case, as DOS keeps it)
// into value, NUL-terminated and cut to size - 1 characters. Returns false
// when the variable is not set.
bool environment_value(const char* name, char* value, uint16_t size);

// The program path that DOS put after the variables, NUL-terminated; empty
// when DOS left none.
const char* program_path();

}  // namespace pc_dos
