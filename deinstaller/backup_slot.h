// Choosing the backup name for a startup file: .KQ0 to .KQ9, else .KQY.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unhook {

constexpr uint8_t NUMBERED_SLOT_COUNT = 10;             // .KQ0 to .KQ9
constexpr uint8_t OVERFLOW_SLOT = NUMBERED_SLOT_COUNT;  // .KQY, when all ten are taken
constexpr char OVERFLOW_EXTENSION_CHAR = 'y';

// Room for "C:\autoexec.kq0" and the longer command lines built from it,
// also for a batch in a folder.
constexpr size_t BACKUP_PATH_SIZE = 160;

// The last character of the slot's extension: '0' to '9', or 'y'.
char backup_extension_char(uint8_t slot);

// The backup path of a slot: path_format ("C:\autoexec.kq%c") with the
// slot's extension character, into out (BACKUP_PATH_SIZE bytes).
void make_backup_path(const char* path_format, uint8_t slot, char* out);

// The first slot 0 to 9 whose name names nothing at all, else the overflow
// slot. A name that exists in any form (read-only, hidden, a directory) is
// taken, so a backup never goes onto a file the copy cannot replace.
uint8_t find_backup_slot(const char* path_format);

}  // namespace unhook
