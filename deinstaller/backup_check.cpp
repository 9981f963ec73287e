// Comparing a backup with its file before the file is replaced.
#include "deinstaller/backup_check.h"

#include <cstdint>

#include "pc/pc.h"

namespace unhook {

namespace {

bool same_bytes(const uint8_t* a, const uint8_t* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// Reads both files to their ends side by side. The lengths are compared by
// the reads themselves: one file ending before the other is a difference.
// (Asking DOS for a length moves the file pointer, so it is not asked.)
bool same_contents(int16_t file, int16_t backup) {
    uint8_t file_chunk[COMPARE_CHUNK_SIZE];
    uint8_t backup_chunk[COMPARE_CHUNK_SIZE];
    for (;;) {
        const int32_t got = pc::file_read(file, file_chunk, COMPARE_CHUNK_SIZE);
        const int32_t backup_got = pc::file_read(backup, backup_chunk, COMPARE_CHUNK_SIZE);
        if (got < 0 || backup_got != got || !same_bytes(file_chunk, backup_chunk, got)) {
            return false;
        }
        if (got == 0) {
            return true;
        }
    }
}

}  // namespace

bool backup_holds_file(const char* file_path, const char* backup_path) {
    const pc::file_result file = pc::file_open(file_path, pc::open_access::read);
    if (file.error != pc::DOS_OK) {
        return false;
    }
    const pc::file_result backup = pc::file_open(backup_path, pc::open_access::read);
    bool holds = false;
    if (backup.error == pc::DOS_OK) {
        holds = same_contents(file.handle, backup.handle);
        pc::file_close(backup.handle);
    }
    pc::file_close(file.handle);
    return holds;
}

}  // namespace unhook
