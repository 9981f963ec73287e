// The check that stands between the backups and the delete commands. The
// copy commands' outcome is never reported, so a full disk or a read-only
// backup left by an earlier run would otherwise cost the user the only copy
// of a startup file.
#include "installer/backup_check.h"

#include "console/file_compare.h"
#include "console/output.h"
#include "installer/program_stop.h"
#include "startup/file_presence.h"
#include "startup/startup_names.h"

namespace zkinst {

namespace {

struct backup_pair {
    const char* original;
    const char* backup;
    const char* missing_text;
};

constexpr backup_pair BACKUPS[] = {
    {"c:@c.@s", "c:@c.zk", "\nThe backup C:@C.ZK is missing or does not match C:@C.@S.\n"},
    {"c:@b.@t", "c:@b.zk", "\nThe backup C:@B.ZK is missing or does not match C:@B.@T.\n"},
};

struct new_file {
    const char* path;
    const char* missing_text;
};

constexpr new_file NEW_FILES[] = {
    {"c:@c.new", "\nThe new file C:@C.NEW is missing.\n"},
    {"C:@b.new", "\nThe new file C:@B.NEW is missing.\n"},
};

constexpr char LEFT_UNCHANGED_TEXT[] = "C:@C.@S and C:@B.@T have been left unchanged.\n";

bool backs_up(const backup_pair& pair) {
    return console::files_hold_same_bytes(startup::named(pair.original),
                                          startup::named(pair.backup));
}

[[noreturn]] void stop_unchanged(const char* reason) {
    console::print(startup::named(reason));
    console::print(startup::named(LEFT_UNCHANGED_TEXT));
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
        if (!startup::opens_for_reading(startup::named(file.path))) {
            stop_unchanged(file.missing_text);
        }
    }
}

}  // namespace zkinst
