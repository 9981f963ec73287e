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
    {"c:\\config.sys", "c:\\config.new", "c:\\config.zk", "copy c:\\config.zk c:\\config.sys",
     "\nC:\\CONFIG.SYS could not be replaced and is unchanged. The new file is\n"
     "C:\\CONFIG.NEW.\n",
     "\nC:\\CONFIG.SYS could not be put in place, so the original was copied back\n"
     "from C:\\CONFIG.ZK. The new file is C:\\CONFIG.NEW.\n",
     "\nC:\\CONFIG.SYS could not be put in place, and copying C:\\CONFIG.ZK back\n"
     "failed. Copy C:\\CONFIG.ZK to C:\\CONFIG.SYS before you restart.\n"
     "The new file is C:\\CONFIG.NEW.\n"},
    {"c:\\autoexec.bat", "C:\\autoexec.new", "c:\\autoexec.zk",
     "copy c:\\autoexec.zk c:\\autoexec.bat",
     "\nC:\\AUTOEXEC.BAT could not be replaced and is unchanged. The new file is\n"
     "C:\\AUTOEXEC.NEW.\n",
     "\nC:\\AUTOEXEC.BAT could not be put in place, so the original was copied back\n"
     "from C:\\AUTOEXEC.ZK. The new file is C:\\AUTOEXEC.NEW.\n",
     "\nC:\\AUTOEXEC.BAT could not be put in place, and copying C:\\AUTOEXEC.ZK back\n"
     "failed. Copy C:\\AUTOEXEC.ZK to C:\\AUTOEXEC.BAT before you restart.\n"
     "The new file is C:\\AUTOEXEC.NEW.\n"},
};

// The new file took the old one's name: the file is there and the new file
// is gone.
bool in_place(const placed_file& file) {
    return startup::opens_for_reading(file.path) && !startup::opens_for_reading(file.new_path);
}

// Says what became of a file that was not put in place, after copying its
// backup back when the file is gone.
void report_not_in_place(const placed_file& file) {
    if (startup::opens_for_reading(file.path)) {
        console::print(file.unchanged_text);
        return;
    }
    console::run_command(file.restore_command);
    const bool restored = console::files_hold_same_bytes(file.backup_path, file.path);
    console::print(restored ? file.restored_text : file.lost_text);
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
