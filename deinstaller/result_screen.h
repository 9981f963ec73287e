// The screens that end a run: what was changed and where the old files are.
#pragma once

#include <cstdint>

namespace unhook {

constexpr uint8_t RESULT_COLUMN = 0;

// "Deinstallation finished!" and, per file, either the saved-as line with
// the backup name below it or the not-modified line (and below it, when the
// replace did not take, that the backup was put back, with its name), or,
// when the backup could not be put back either, that the file is missing
// or damaged and the backup's name; a blank row before each file's group. Rows
// from first_row to 23 are cleared first.
void show_finished_screen(uint8_t first_row);

// A blank row, then the not-installed line and both files' not-modified
// lines (or what a failed replace left), as on the finished screen.
// Writes on rows the CONFIG.SYS review has already cleared.
void show_not_installed_screen(uint8_t first_row);

}  // namespace unhook
