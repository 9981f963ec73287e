// Putting the backups back after an installation that was cut short.
#include "installer/interrupted_run.h"

#include "console/command.h"
#include "console/file_compare.h"
#include "console/output.h"
#include "installer/program_stop.h"
#include "startup/file_presence.h"
#include "startup/startup_names.h"

namespace zkinst {

namespace {

// One startup file with its new copy and backup, in startup::named's marks.
struct replaced_file {
    const char* path;
    const char* new_path;
    const char* backup_path;
    const char* restore_command;
    const char* restored_text;
    const char* no_backup_text;
};

constexpr replaced_file REPLACED_FILES[] = {
    {"c:@c.@s", "c:@c.new", "c:@c.zk", "copy c:@c.zk c:@c.@s",
     "\nThe last installation was cut short: C:@C.@S is put back from C:@C.ZK.\n",
     "\nThe last installation was cut short, and C:@C.ZK, the backup of C:@C.@S,\n"
     "is missing or damaged. C:@C.NEW is the new file.\n"},
    {"c:@b.@t", "C:@b.new", "c:@b.zk", "copy c:@b.zk c:@b.@t",
     "\nThe last installation was cut short: C:@B.@T is put back from C:@B.ZK.\n",
     "\nThe last installation was cut short, and C:@B.ZK, the backup of C:@B.@T,\n"
     "is missing or damaged. C:@B.NEW is the new file.\n"},
};

bool present(const char* pattern) {
    return startup::opens_for_reading(startup::named(pattern));
}

// Deleted by the cut run, its new copy not yet renamed.
bool left_missing(const replaced_file& file) {
    return startup::file_missing(startup::named(file.path)) && present(file.new_path);
}

// Replaced by the cut run: its new copy took its name. Only asked once a
// file is left missing, which shows the run got to its replace steps.
bool left_replaced(const replaced_file& file) {
    return present(file.path) && !present(file.new_path) &&
           !console::files_hold_same_bytes(startup::named(file.path),
                                           startup::named(file.backup_path));
}

void put_back(const replaced_file& file) {
    if (!present(file.backup_path)) {
        console::print(startup::named(file.no_backup_text));
        end_not_completed();
    }
    console::print(startup::named(file.restored_text));
    console::run_command(startup::named(file.restore_command));
    if (!console::files_hold_same_bytes(startup::named(file.path),
                                        startup::named(file.backup_path))) {
        console::print(startup::named(file.no_backup_text));
        end_not_completed();
    }
}

}  // namespace

// A replaced file goes back first: while a missing one is still missing,
// a run cut during this repair is recognised again the next time.
void recover_interrupted_installation() {
    bool cut_short = false;
    for (const replaced_file& file : REPLACED_FILES) {
        cut_short = cut_short || left_missing(file);
    }
    if (!cut_short) {
        return;
    }
    for (const replaced_file& file : REPLACED_FILES) {
        if (left_replaced(file)) {
            put_back(file);
        }
    }
    for (const replaced_file& file : REPLACED_FILES) {
        if (left_missing(file)) {
            put_back(file);
        }
    }
}

}  // namespace zkinst
