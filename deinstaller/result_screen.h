// The screens that end a run: what was changed and where the old files are.
#pragma once

#include <cstdint>

namespace unhook {

constexpr uint8_t RESULT_COLUMN = 0;

// "Deinstallation finished!" and, per file, either the saved-as line with
// the backup name below it or the not-modified line (and below it why, when
// the replace did not take); a blank row before each file's group. Rows
// from first_row to 23 are cleared first.
void show_finished_screen(uint8_t first_row);

// A blank row, then the not-installed line and both not-modified lines,
// each followed by why when its replace did not take.
// Writes on rows the CONFIG.SYS review has already cleared.
void show_not_installed_screen(uint8_t first_row);

}  // namespace unhook
