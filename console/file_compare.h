// Whether two files on disk hold the same bytes: the check both programs
// make before they let a backup stand in for a startup file.
#pragma once

#include <cstdint>

namespace console {

// True when both files open for reading (a read-only file counts) and hold
// the same bytes, no more and no fewer. A missing file, a read error, a
// copy cut short or an older copy that was never replaced gives false.
bool files_hold_same_bytes(const char* first_path, const char* second_path);

// A copy compared with a file while the file is read for another purpose
// (compare_while_reading in console/text_file.h), so that the check costs
// one reading of the copy and none of the file.
struct copy_comparison {
    int16_t handle;  // the copy's, while open
    bool open;
    bool same;  // every byte read so far matched
};

// Opens the copy for reading (a read-only copy counts); a copy that does not
// open differs.
void start_copy_comparison(copy_comparison& comparison, const char* copy_path);

// What one read of the file gave: got bytes of data, or a negative got when
// DOS refused the read (then the file is not known to match). Reads as many
// bytes of the copy and compares them.
void compare_with_copy(copy_comparison& comparison, const uint8_t* data, int32_t got);

// Reads what is left of the file from its handle's position (the bytes after
// a Ctrl-Z, which a text stream never reads) and of the copy, then closes
// the copy. True when the copy held exactly the bytes of the whole file, no
// more and no fewer.
bool finish_copy_comparison(copy_comparison& comparison, int16_t file_handle);

// Closes the copy where it is still open, for the ways out.
void end_copy_comparison(copy_comparison& comparison);

}  // namespace console
