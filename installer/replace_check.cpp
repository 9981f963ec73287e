// The check after the rename steps. The interpreter's outcome is never
// reported, so a rename that fails after its delete worked would leave the
// machine without its startup files while the installer reported success;
// the user must hear where the files are.
#include "installer/replace_check.h"

#include "console/output.h"
#include "installer/file_checks.h"
#include "installer/program_stop.h"

namespace zkinst {

namespace {

struct placed_file {
    const char* path;
    const char* missing_text;
};

constexpr placed_file PLACED_FILES[] = {
    {"c:\\config.sys",
     "\nC:\\CONFIG.SYS could not be put in place. The new file is C:\\CONFIG.NEW;\n"
     "the original is backed up as C:\\CONFIG.ZK.\n"},
    {"c:\\autoexec.bat",
     "\nC:\\AUTOEXEC.BAT could not be put in place. The new file is C:\\AUTOEXEC.NEW;\n"
     "the original is backed up as C:\\AUTOEXEC.ZK.\n"},
};

constexpr char NOT_COMPLETED_TEXT[] = "ZK Installer has not been completed.\n";

}  // namespace

void check_startup_files_in_place() {
    bool all_in_place = true;
    for (const placed_file& file : PLACED_FILES) {
        if (!file_exists(file.path)) {
            console::print(file.missing_text);
            all_in_place = false;
        }
    }
    if (!all_in_place) {
        console::print(NOT_COMPLETED_TEXT);
        end_program(EXIT_CODE_FAILED);
    }
}

}  // namespace zkinst
