// The marks FreeDOS lets a configuration line begin with, before its
// keyword:
//   !LASTDRIVE=Z          "!": the line is read without asking (F8)
//   12?DEVICE=C:\X.SYS    menu choices 1 and 2 only
//   ?DEVICE=C:\X.SYS      asked at boot
// The rules of both programs judge what follows these marks.
#pragma once

#include <cstddef>

namespace startup {

// The number of bytes the marks take at the start of the line: an optional
// "!", then digits ended by "?" (or a "?" alone). Digits not ended by "?"
// are no mark. 0 when the line has none.
size_t config_prefix_length(const char* line, size_t length);

// True when the marks limit the line to some configurations or ask about
// it: anything but an empty prefix or "!" alone.
bool prefix_is_conditional(const char* line, size_t prefix_length);

}  // namespace startup
