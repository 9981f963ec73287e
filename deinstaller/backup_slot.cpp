// Probing the numbered backup names for the first free one.
#include "deinstaller/backup_slot.h"

#include "console/format.h"
#include "startup/file_presence.h"

namespace unhook {

char backup_extension_char(uint8_t slot) {
    if (slot >= OVERFLOW_SLOT) {
        return OVERFLOW_EXTENSION_CHAR;
    }
    return static_cast<char>('0' + slot);
}

void make_backup_path(const char* path_format, uint8_t slot, char* out) {
    console::format_text(out, BACKUP_PATH_SIZE, path_format, backup_extension_char(slot));
}

uint8_t find_backup_slot(const char* path_format) {
    char path[BACKUP_PATH_SIZE];
    for (uint8_t slot = 0; slot < NUMBERED_SLOT_COUNT; ++slot) {
        make_backup_path(path_format, slot, path);
        if (!startup::name_taken(path)) {
            return slot;
        }
    }
    return OVERFLOW_SLOT;
}

}  // namespace unhook
