// Whether two files on disk hold the same bytes: the check both programs
// make before they let a backup stand in for a startup file.
#pragma once

namespace console {

// True when both files open for reading (a read-only file counts) and hold
// the same bytes, no more and no fewer. A missing file, a read error, a
// copy cut short or an older copy that was never replaced gives false.
bool files_hold_same_bytes(const char* first_path, const char* second_path);

}  // namespace console
