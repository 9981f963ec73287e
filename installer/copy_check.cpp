// The check after the copy step. The copy command's outcome is never
// reported, so an empty disk, a full C:, or a read-only old driver that the
// delete step could not remove would otherwise leave a DEVICE= line for a
// driver that is not there, or not this one, while the installer reported
// success; and on an upgrade the delete step has already removed the old
// driver that worked.
#include "installer/copy_check.h"

#include "console/file_compare.h"
#include "console/format.h"
#include "console/output.h"
#include "installer/program_stop.h"
#include "pc/pc.h"
#include "startup/file_presence.h"

namespace zkinst {

namespace {

// The copy step's source lies on the current drive, the disk's.
constexpr char DISK_FILES[] = "\\torv_zk\\*.*";
constexpr char DISK_FOLDER[] = "\\torv_zk\\";
constexpr char TARGET_FOLDER[] = "c:\\TORV_ZK\\";
constexpr char DRIVER_PATH[] = "c:\\TORV_ZK\\ZKCD_DRV.SYS";

constexpr char DIFFERS_FORMAT[] =
    "\nC:\\TORV_ZK\\%s is missing or differs from \\TORV_ZK\\%s on the disk.\n";
constexpr char DRIVER_MISSING_TEXT[] = "\nC:\\TORV_ZK lacks the driver ZKCD_DRV.SYS.\n";

// Room for a folder above and a DOS name (8.3 and its NUL).
constexpr size_t COPY_PATH_SIZE = sizeof(TARGET_FOLDER) + sizeof(pc::directory_search::name);

void join(char* path, const char* folder, const char* name) {
    console::format_text(path, COPY_PATH_SIZE, "%s%s", folder, name);
}

bool copied_whole(const char* name) {
    char source[COPY_PATH_SIZE];
    char target[COPY_PATH_SIZE];
    join(source, DISK_FOLDER, name);
    join(target, TARGET_FOLDER, name);
    return console::files_hold_same_bytes(source, target);
}

}  // namespace

void check_driver_files_copied() {
    pc::directory_search search;
    for (uint16_t found = pc::find_first_file(DISK_FILES, &search); found == pc::DOS_OK;
         found = pc::find_next_file(&search)) {
        if (!copied_whole(search.name)) {
            console::print_format(DIFFERS_FORMAT, search.name, search.name);
            end_not_completed();
        }
    }
    if (!startup::opens_for_reading(DRIVER_PATH)) {
        console::print(DRIVER_MISSING_TEXT);
        end_not_completed();
    }
}

}  // namespace zkinst
