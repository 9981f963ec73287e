// The check that stands between the backups and the delete commands. The
// copy commands' outcome is never reported, so a full disk or a read-only
// backup left by an earlier run would otherwise cost the user the only copy
// of a startup file.
#include "installer/backup_check.h"

#include "console/file_compare.h"
#include "console/output.h"
#include "installer/program_stop.h"
#include "startup/file_presence.h"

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

bool backs_up(const backup_pair& pair) {
    return console::files_hold_same_bytes(pair.original, pair.backup);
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
        if (!startup::opens_for_reading(file.path)) {
            stop_unchanged(file.missing_text);
        }
    }
}

}  // namespace zkinst
