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
#include "console/text.h"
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
// The driver's name as the directory search gives it, NUL included.
constexpr char DRIVER_NAME[] = "ZKCD_DRV.SYS";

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

// True when the search found the driver itself.
bool is_driver(const pc::directory_search& search) {
    return console::begins_with(search.name, sizeof search.name, DRIVER_NAME, sizeof DRIVER_NAME);
}

}  // namespace

// The driver on C: counts only when it came from this disk: a read-only old
// driver that the delete step could not remove would otherwise pass for
// it when the disk has none.
void check_driver_files_copied() {
    pc::directory_search search;
    bool driver_from_disk = false;
    for (uint16_t found = pc::find_first_file(DISK_FILES, &search); found == pc::DOS_OK;
         found = pc::find_next_file(&search)) {
        if (!copied_whole(search.name)) {
            console::print_format(DIFFERS_FORMAT, search.name, search.name);
            end_not_completed();
        }
        driver_from_disk = driver_from_disk || is_driver(search);
    }
    if (!driver_from_disk || !startup::opens_for_reading(DRIVER_PATH)) {
        console::print(DRIVER_MISSING_TEXT);
        end_not_completed();
    }
}

}  // namespace zkinst
