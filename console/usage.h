// The help every program gives: "/?" on its command line asks for a short
// usage text, and the program ends after it without touching anything.
#pragma once

namespace console {

// The longest command line DOS hands a program (its command tail), with
// the terminating NUL.
constexpr unsigned OPTIONS_SIZE = 128;

// True when one of the options' words (separated by blanks or tabs) is /?.
bool asks_for_usage(const char* options);

// The same question of the program's own command line.
bool usage_requested();

}  // namespace console
