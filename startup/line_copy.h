// A startup file copied piece by piece into its new copy, each piece written
// as the program's judge hands it back, with the stops when that goes wrong.
// A new copy cut short by a refused read or a failed write must never take
// the file's place, so either ends the copy through the program's own stop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/text.h"
#include "console/text_file.h"

namespace startup {

// What each program prints when a copy fails; no line end.
constexpr char DISK_WRITE_ERROR[] = "Disk write error";
constexpr char DISK_READ_ERROR[] = "Disk read error";

enum class copy_failure : uint8_t {
    read,   // DOS refused a read of the file: the pieces read are not all of it
    write,  // a write to the new copy failed (a full disk), its close included
};

// The message of a failure: DISK_READ_ERROR or DISK_WRITE_ERROR.
const char* failure_text(copy_failure failure);

// The startup file, its new copy and the piece last read. Programs keep it
// static: the DOS build's stack is small.
struct line_copy {
    console::text_file file;
    console::text_file new_copy;
    char piece[console::LINE_BUFFER_SIZE];
};

// The text written to the new copy for one piece.
struct piece_text {
    const char* text;
    size_t length;
};

enum class open_outcome : uint8_t {
    opened,
    file_failed,      // the startup file did not open; nothing is open
    new_copy_failed,  // the new copy could not be made; nothing is open
};

// Opens the startup file for update, then creates (or empties) its new copy.
// With missing_is_empty a file that DOS does not find stays closed and reads
// as an empty file.
open_outcome open_line_copy(line_copy& copy, const char* file_path, const char* new_copy_path,
                            bool missing_is_empty);

// Writes the text to the new copy; false when the write failed.
bool write_to_new_copy(line_copy& copy, const char* text, size_t length);

// Reads the file piece by piece (a line longer than a read arrives in pieces,
// each handed over by itself) and writes judge(piece, length), a piece_text,
// for each. A failed write or, after the last piece, a refused read calls
// stop(copy_failure), which ends the program. Returns true when the last
// piece ended without a line end.
template <typename Judge, typename Stop>
bool copy_lines(line_copy& copy, Judge&& judge, Stop&& stop) {
    bool ends_mid_line = false;
    for (;;) {
        const size_t length = console::read_line(copy.file, copy.piece, sizeof copy.piece);
        if (length == 0) {
            break;
        }
        ends_mid_line = copy.piece[length - 1] != console::LINE_FEED;
        const piece_text written = judge(copy.piece, length);
        if (!write_to_new_copy(copy, written.text, written.length)) {
            stop(copy_failure::write);
            return ends_mid_line;
        }
    }
    if (copy.file.read_failed) {
        stop(copy_failure::read);
    }
    return ends_mid_line;
}

// Closes the new copy, then the file. False when the new copy's close
// failed: its last part never reached the disk. Both are closed in any case.
bool close_line_copy(line_copy& copy);

// Closes whatever of the two is still open, for the ways out on a failure.
void abandon_line_copy(line_copy& copy);

}  // namespace startup
