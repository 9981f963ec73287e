// What the closing phases of the reviews leave for the result screen.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unhook {

// Room for the name as shown: a double quote, the name, a double quote.
constexpr size_t BACKUP_NAME_SIZE = 72;

extern char autoexec_backup_name[BACKUP_NAME_SIZE];
extern char config_backup_name[BACKUP_NAME_SIZE];
extern uint8_t autoexec_committed;  // 1: the new AUTOEXEC.BAT was put in place
extern uint8_t config_committed;    // 1: the new CONFIG.SYS was put in place
// How a replace that did not take ended: the user said Y and the backup was
// made, but the file does not hold the new copy after the replace command
// (a full disk, for instance), so the backup was copied back.
constexpr uint8_t REPLACE_NOT_FAILED = 0;        // not tried, or the file holds the new copy
constexpr uint8_t REPLACE_FAILED_RESTORED = 1;   // the file holds its old bytes again
constexpr uint8_t REPLACE_FAILED_FILE_LOST = 2;  // the file is missing or damaged
extern uint8_t autoexec_replace_failed;
extern uint8_t config_replace_failed;

// Empty names, every flag 0: the state at the start of a run.
void reset_commit_state();

}  // namespace unhook
