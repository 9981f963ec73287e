// The installer's side of a startup-file copy: its messages when a file
// does not open, and its stops when the copy goes wrong.
#pragma once

#include <cstddef>

#include "installer/backup_check.h"
#include "installer/config_blocks.h"
#include "installer/line_rules.h"
#include "startup/line_copy.h"

namespace zkinst {

// The paths of a rewrite and what is printed when each does not open, with
// startup::named's marks for the file names, and the backup the source is
// compared with as it is read.
struct rewrite_paths {
    const char* source;
    const char* source_open_failure;
    const char* target;
    const char* target_open_failure;
    backup_of backup;
};

// The one copy both rewrites use in turn (CONFIG.SYS, then AUTOEXEC.BAT),
// kept static as the DOS build's stack is small.
startup::line_copy& rewrite_copy();

// Opens the startup file for update, then creates its new copy. When either
// does not open: prints that path's message, closes what did open and ends
// the program with EXIT_CODE_FAILED. From here on every read of the file is
// compared with its backup.
void open_rewrite_files(startup::line_copy& files, const rewrite_paths& paths);

// Writes the text to the new copy, or stops after startup::DISK_WRITE_ERROR.
void write_or_stop(startup::line_copy& files, const char* text, size_t length);

// Copies every line of the startup file into the new copy, a line the rule
// picks as its REM form. A line longer than a read arrives in pieces, each
// judged and written by itself. Stops after the disk-error text when a write
// or a read fails: a new copy cut short must never replace the file. When
// blocks is given, every piece as read is noted there. A piece for which
// keep (when given) answers true is written as it is, whatever the rule
// says. Returns true when the last piece written ended without a line end.
bool copy_lines_or_stop(startup::line_copy& files, const line_rule& rule,
                        config_blocks* blocks = nullptr,
                        bool (*keep)(const char* piece, size_t length) = nullptr);

// Notes whether the backup held the whole file, then closes both files; a
// new copy that fails to close (its last write lost) stops after
// startup::DISK_WRITE_ERROR.
void close_rewrite_files(startup::line_copy& files, const rewrite_paths& paths);

}  // namespace zkinst
