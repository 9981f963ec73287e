// Keyboard: the DOS console functions the prompts rely on.
#pragma once

#include <cstdint>

namespace console {

constexpr uint8_t KEY_ESC = 27;
constexpr uint8_t KEY_EXTENDED = 0;  // first code of a function or cursor key

uint8_t read_key();                 // one key, no echo; extended keys come as 0, scan code
bool key_waiting();                 // a key is waiting; it stays for read_key
void echo_key(uint8_t c);           // the character at the cursor, through standard output
uint8_t to_upper_ascii(uint8_t c);  // a-z to A-Z, every other code unchanged

}  // namespace console
