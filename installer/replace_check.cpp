// The check after the rename steps. The interpreter's outcome is never
// reported, so a rename that fails after its delete worked would leave the
// machine without its startup file while the installer reported success.
// Such a file gets its backup copied back, so the machine starts as before.
#include "installer/replace_check.h"

#include "console/command.h"
#include "console/file_compare.h"
#include "console/output.h"
#include "installer/program_stop.h"
#include "startup/file_presence.h"
#include "startup/startup_names.h"

namespace zkinst {

namespace {

struct placed_file {
    const char* path;
    const char* new_path;
    const char* backup_path;
    const char* restore_command;
    const char* unchanged_text;  // the delete failed: the old file stands
    const char* restored_text;   // the backup took the file's place again
    const char* lost_text;       // the backup could not be copied back
};

constexpr placed_file PLACED_FILES[] = {
    {"c:@c.@s", "c:@c.new", "c:@c.zk", "copy c:@c.zk c:@c.@s",
     "\nC:@C.@S could not be replaced and is unchanged. The new file is\n"
     "C:@C.NEW.\n",
     "\nC:@C.@S could not be put in place, so the original was copied back\n"
     "from C:@C.ZK. The new file is C:@C.NEW.\n",
     "\nC:@C.@S could not be put in place, and copying C:@C.ZK back\n"
     "failed. Copy C:@C.ZK to C:@C.@S before you restart.\n"
     "The new file is C:@C.NEW.\n"},
    {"c:@b.@t", "C:@b.new", "c:@b.zk", "copy c:@b.zk c:@b.@t",
     "\nC:@B.@T could not be replaced and is unchanged. The new file is\n"
     "C:@B.NEW.\n",
     "\nC:@B.@T could not be put in place, so the original was copied back\n"
     "from C:@B.ZK. The new file is C:@B.NEW.\n",
     "\nC:@B.@T could not be put in place, and copying C:@B.ZK back\n"
     "failed. Copy C:@B.ZK to C:@B.@T before you restart.\n"
     "The new file is C:@B.NEW.\n"},
};

// The new file took the old one's name: the file is there and the new file
// is gone.
bool in_place(const placed_file& file) {
    return startup::opens_for_reading(startup::named(file.path)) &&
           !startup::opens_for_reading(startup::named(file.new_path));
}

// Says what became of a file that was not put in place, after copying its
// backup back when the file is gone.
void report_not_in_place(const placed_file& file) {
    if (startup::opens_for_reading(startup::named(file.path))) {
        console::print(startup::named(file.unchanged_text));
        return;
    }
    console::run_command(startup::named(file.restore_command));
    const bool restored =
        console::files_hold_same_bytes(startup::named(file.backup_path), startup::named(file.path));
    console::print(startup::named(restored ? file.restored_text : file.lost_text));
}

}  // namespace

void check_startup_files_in_place() {
    bool all_in_place = true;
    for (const placed_file& file : PLACED_FILES) {
        if (!in_place(file)) {
            report_not_in_place(file);
            all_in_place = false;
        }
    }
    if (!all_in_place) {
        end_not_completed();
    }
}

}  // namespace zkinst
