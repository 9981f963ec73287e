// The banner's sentence that names the files unhook reviews.
#pragma once

#include <cstdint>

namespace unhook {

// The banner row "The original AUTOEXEC.BAT and CONFIG.SYS will be modified
// and saved at your" (its sentence ends on the next row) with the names of
// the files this DOS starts from (startup::names), grey from column 0. DOS
// names (8.3) keep it within the row; a longer name from a SHELL line is
// cut at the last column.
void show_banner_files(uint8_t row);

}  // namespace unhook
