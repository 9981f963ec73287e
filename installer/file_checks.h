// Looking at files on disk without changing them, for the checks around the
// replace steps.
#pragma once

#include <cstdint>

namespace zkinst {

constexpr int16_t NO_HANDLE = -1;

// A read-only handle on the file, or NO_HANDLE when it does not open.
int16_t open_for_reading(const char* dos_path);

// True when the file opens for reading (a read-only file counts).
bool file_exists(const char* dos_path);

}  // namespace zkinst
