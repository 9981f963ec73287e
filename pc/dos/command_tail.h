// The command tail DOS hands a program in its PSP (the text after the
// program name, at most 126 characters, ended by CR).
#pragma once

#include <cstdint>

namespace pc_dos {

// Copies the tail, without its CR, into text (NUL-terminated, cut to
// size - 1 characters); answers its length.
uint16_t command_tail(char* text, uint16_t size);

// Copies the tail's first word (blanks before it skipped, ended by a blank
// or the tail's end) into word, NUL-terminated and cut to size - 1
// characters; answers its length, 0 when the tail holds no word.
uint16_t command_tail_word(char* word, uint16_t size);

}  // namespace pc_dos
