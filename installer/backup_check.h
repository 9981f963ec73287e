// Making sure the startup files can be replaced without losing them.
#pragma once

#include <cstdint>

#include "console/text_file.h"

namespace zkinst {

// The startup file a backup is of.
enum class backup_of : uint8_t {
    config_file,
    batch_file,
};

// Compares the backup with the startup file as the rewrite reads it: every
// read of the stream also reads the backup. The rewrite reads each file once
// and the check then reads each backup once, where reading both files again
// would cost a second reading of each startup file.
void compare_with_backup(console::text_file& file, backup_of backup);

// After the rewrite's last read: reads what is left of the file (the bytes
// after a Ctrl-Z) and of the backup and notes whether the backup holds
// exactly the file's bytes.
void note_backup_compared(console::text_file& file, backup_of backup);

// Confirms that C:\CONFIG.ZK and C:\AUTOEXEC.ZK held exactly the bytes of
// the files they back up when the rewrites compared them, and that both new
// files exist. When one does not,
// prints which and that the startup files were left unchanged, and ends the
// program with EXIT_CODE_FAILED before anything is deleted.
void check_backups_before_replacing();

}  // namespace zkinst
