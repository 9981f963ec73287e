// Making the drive the program was started from the current drive.
#pragma once

namespace zkinst {

// Selects the drive named before a ':' in the program path. Every colon from
// the end of the path back to its second character is acted on, so the one
// nearest the start decides; a path without a usable drive letter leaves the
// current drive as it is.
void select_own_drive(const char* program_path);

}  // namespace zkinst
