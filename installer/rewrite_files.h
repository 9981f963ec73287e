// The file handling both rewriters share: a startup file read line by line
// into its new copy, and the stops when that goes wrong.
#pragma once

#include <cstddef>

#include "console/text_file.h"
#include "installer/config_blocks.h"
#include "installer/line_rules.h"

namespace zkinst {

// The startup file being read and the new copy being written.
struct rewrite_files {
    console::text_file source;
    console::text_file target;
};

// The paths of a rewrite and what is printed when each does not open.
struct rewrite_paths {
    const char* source;
    const char* source_open_failure;
    const char* target;
    const char* target_open_failure;
};

// Printed when a write to the new copy fails; no line end.
constexpr char DISK_WRITE_ERROR[] = "Disk write error";
// Printed when DOS refuses a read of the startup file, so the new copy would
// hold only part of it; no line end, like the write error.
constexpr char DISK_READ_ERROR[] = "Disk read error";

// Opens the startup file for update, then creates its new copy. When either
// does not open: prints that path's message, closes what did open and ends
// the program with EXIT_CODE_FAILED.
void open_rewrite_files(rewrite_files& files, const rewrite_paths& paths);

// Writes the text to the new copy, or stops after DISK_WRITE_ERROR.
void write_or_stop(rewrite_files& files, const char* text, size_t length);

// Copies every line of the startup file into the new copy, a line the rule
// picks as its REM form. A line longer than a read arrives in pieces, each
// judged and written by itself. Stops after DISK_WRITE_ERROR when a write
// fails, and after DISK_READ_ERROR when a read fails: a new copy cut short
// must never replace the file. When blocks is given, every piece as read is
// noted there. Returns true when the last piece written ended without a
// line end.
bool copy_lines_or_stop(rewrite_files& files, const line_rule& rule,
                        config_blocks* blocks = nullptr);

// Closes both files; a new copy that fails to close (its last write lost)
// stops after DISK_WRITE_ERROR.
void close_rewrite_files(rewrite_files& files);

}  // namespace zkinst
