// Making sure the new startup files took the old ones' places.
#pragma once

namespace zkinst {

// After the delete and rename steps: confirms that the new C:\CONFIG.SYS
// and C:\AUTOEXEC.BAT (the files of startup::names) took the old ones'
// places. A file that is gone gets
// its .ZK backup copied back; for each file not in place the program says
// what became of it and where the new file is, then ends with
// EXIT_CODE_FAILED instead of reporting a completed installation.
void check_startup_files_in_place();

}  // namespace zkinst
