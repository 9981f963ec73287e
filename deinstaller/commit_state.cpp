// The commit state shared by the closing phases and the result screen.
#include "deinstaller/commit_state.h"

namespace unhook {

char autoexec_backup_name[BACKUP_NAME_SIZE];
char config_backup_name[BACKUP_NAME_SIZE];
uint8_t autoexec_committed;
uint8_t config_committed;
uint8_t autoexec_replace_failed;
uint8_t config_replace_failed;

void reset_commit_state() {
    autoexec_backup_name[0] = '\0';
    config_backup_name[0] = '\0';
    autoexec_committed = 0;
    config_committed = 0;
    autoexec_replace_failed = REPLACE_NOT_FAILED;
    config_replace_failed = REPLACE_NOT_FAILED;
}

}  // namespace unhook
