// Making sure the new startup files took the old ones' places.
#pragma once

namespace zkinst {

// After the delete and rename steps: confirms that C:\CONFIG.SYS and
// C:\AUTOEXEC.BAT exist. For each that does not, says where its new file
// and its backup are; then ends the program with EXIT_CODE_FAILED instead of
// reporting a completed installation.
void check_startup_files_in_place();

}  // namespace zkinst
