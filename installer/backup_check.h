// Making sure the startup files can be replaced without losing them.
#pragma once

namespace zkinst {

// Confirms that C:\CONFIG.ZK and C:\AUTOEXEC.ZK hold exactly the bytes of
// the files they back up and that both new files exist. When one does not,
// prints which and that the startup files were left unchanged, and ends the
// program with EXIT_CODE_FAILED before anything is deleted.
void check_backups_before_replacing();

}  // namespace zkinst
