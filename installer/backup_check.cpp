// The check that stands between the backups and the delete commands. The
// copy commands' outcome is never reported, so a full disk or a read-only
// backup left by an earlier run would otherwise cost the user the only copy
// of a startup file. Each backup is compared with its file while the
// rewrite reads the file, and the verdict is kept for the check.
#include "installer/backup_check.h"

#include "console/file_compare.h"
#include "console/output.h"
#include "installer/program_stop.h"
#include "startup/file_presence.h"
#include "startup/startup_names.h"

namespace zkinst {

namespace {

struct backup_file {
    const char* path;
    const char* missing_text;
};

// In the order of backup_of.
constexpr backup_file BACKUPS[] = {
    {"c:@c.zk", "\nThe backup C:@C.ZK is missing or does not match C:@C.@S.\n"},
    {"c:@b.zk", "\nThe backup C:@B.ZK is missing or does not match C:@B.@T.\n"},
};
constexpr size_t BACKUP_COUNT = sizeof BACKUPS / sizeof BACKUPS[0];

// The rewrites run one after the other, so one comparison serves both.
console::copy_comparison comparison;
bool backup_matches[BACKUP_COUNT];

struct new_file {
    const char* path;
    const char* missing_text;
};

constexpr new_file NEW_FILES[] = {
    {"c:@c.new", "\nThe new file C:@C.NEW is missing.\n"},
    {"C:@b.new", "\nThe new file C:@B.NEW is missing.\n"},
};

constexpr char LEFT_UNCHANGED_TEXT[] = "C:@C.@S and C:@B.@T have been left unchanged.\n";

size_t index_of(backup_of backup) {
    return static_cast<size_t>(backup);
}

[[noreturn]] void stop_unchanged(const char* reason) {
    console::print(startup::named(reason));
    console::print(startup::named(LEFT_UNCHANGED_TEXT));
    end_program(EXIT_CODE_FAILED);
}

}  // namespace

void compare_with_backup(console::text_file& file, backup_of backup) {
    backup_matches[index_of(backup)] = false;
    console::start_copy_comparison(comparison, startup::named(BACKUPS[index_of(backup)].path));
    console::compare_while_reading(file, comparison);
}

void note_backup_compared(console::text_file& file, backup_of backup) {
    backup_matches[index_of(backup)] = console::finish_copy_comparison(comparison, file.handle);
}

void check_backups_before_replacing() {
    for (size_t index = 0; index < BACKUP_COUNT; ++index) {
        if (!backup_matches[index]) {
            stop_unchanged(BACKUPS[index].missing_text);
        }
    }
    for (const new_file& file : NEW_FILES) {
        if (!startup::opens_for_reading(startup::named(file.path))) {
            stop_unchanged(file.missing_text);
        }
    }
}

}  // namespace zkinst
