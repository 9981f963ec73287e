// The check that stands between the backups and the delete commands. The
// copy commands' outcome is never reported, so a full disk or a read-only
// backup left by an earlier run would otherwise cost the user the only copy
// of a startup file.
#include "installer/backup_check.h"

#include <cstddef>
#include <cstdint>

#include "console/output.h"
#include "installer/file_checks.h"
#include "installer/program_stop.h"
#include "pc/pc.h"

namespace zkinst {

namespace {

struct backup_pair {
    const char* original;
    const char* backup;
    const char* missing_text;
};

constexpr backup_pair BACKUPS[] = {
    {"c:\\config.sys", "c:\\config.zk",
     "\nThe backup C:\\CONFIG.ZK is missing or does not match C:\\CONFIG.SYS.\n"},
    {"c:\\autoexec.bat", "c:\\autoexec.zk",
     "\nThe backup C:\\AUTOEXEC.ZK is missing or does not match C:\\AUTOEXEC.BAT.\n"},
};

struct new_file {
    const char* path;
    const char* missing_text;
};

constexpr new_file NEW_FILES[] = {
    {"c:\\config.new", "\nThe new file C:\\CONFIG.NEW is missing.\n"},
    {"C:\\autoexec.new", "\nThe new file C:\\AUTOEXEC.NEW is missing.\n"},
};

constexpr char LEFT_UNCHANGED_TEXT[] =
    "C:\\CONFIG.SYS and C:\\AUTOEXEC.BAT have been left unchanged.\n";

constexpr uint16_t COMPARE_CHUNK = 128;
constexpr int32_t READ_FAILED = -1;

// Reads up to length bytes; fewer only at the end of the file. READ_FAILED
// on an error.
int32_t read_chunk(int16_t handle, uint8_t* buffer, uint16_t length) {
    int32_t total = 0;
    while (total < length) {
        const int32_t got =
            pc::file_read(handle, buffer + total, static_cast<uint16_t>(length - total));
        if (got < 0) {
            return READ_FAILED;
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    return total;
}

// Same length and the same bytes, read chunk by chunk.
bool same_contents(int16_t first, int16_t second) {
    const int32_t length = pc::file_length(first);
    if (length < 0 || length != pc::file_length(second)) {
        return false;
    }
    uint8_t first_chunk[COMPARE_CHUNK];
    uint8_t second_chunk[COMPARE_CHUNK];
    int32_t compared = 0;
    while (compared < length) {
        const int32_t first_got = read_chunk(first, first_chunk, COMPARE_CHUNK);
        const int32_t second_got = read_chunk(second, second_chunk, COMPARE_CHUNK);
        if (first_got <= 0 || first_got != second_got) {
            return false;
        }
        for (int32_t index = 0; index < first_got; ++index) {
            if (first_chunk[index] != second_chunk[index]) {
                return false;
            }
        }
        compared += first_got;
    }
    return true;
}

bool backs_up(const backup_pair& pair) {
    const int16_t original = open_for_reading(pair.original);
    if (original == NO_HANDLE) {
        return false;
    }
    const int16_t backup = open_for_reading(pair.backup);
    bool matches = false;
    if (backup != NO_HANDLE) {
        matches = same_contents(original, backup);
        pc::file_close(backup);
    }
    pc::file_close(original);
    return matches;
}

[[noreturn]] void stop_unchanged(const char* reason) {
    console::print(reason);
    console::print(LEFT_UNCHANGED_TEXT);
    end_program(EXIT_CODE_FAILED);
}

}  // namespace

void check_backups_before_replacing() {
    for (const backup_pair& pair : BACKUPS) {
        if (!backs_up(pair)) {
            stop_unchanged(pair.missing_text);
        }
    }
    for (const new_file& file : NEW_FILES) {
        if (!file_exists(file.path)) {
            stop_unchanged(file.missing_text);
        }
    }
}

}  // namespace zkinst
