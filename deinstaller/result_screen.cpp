// The finished and not-installed screens, written from the commit state.
#include "deinstaller/result_screen.h"

#include <cstddef>

#include "console/screen.h"
#include "deinstaller/commit_state.h"
#include "startup/startup_names.h"

namespace unhook {

namespace {

constexpr const char FINISHED[] = "Deinstallation finished!";
constexpr const char NOT_INSTALLED[] = "CD-ROM device driver not installed.";
// The texts name the startup files with startup::named's marks.
constexpr const char AUTOEXEC_SAVED[] = "Original @M.@T has been saved as below.";
constexpr const char AUTOEXEC_NOT_MODIFIED[] = "Original @M.@T was not modified.";
constexpr const char CONFIG_SAVED[] = "Original @N.@S has been saved as below.";
constexpr const char CONFIG_NOT_MODIFIED[] = "Original @N.@S was not modified.";
// Below the not-modified line when the user said Y, the copy of the new
// file over the old one did not take and the backup (named on the row
// below) was copied back.
constexpr const char AUTOEXEC_RESTORED[] =
    "The new @M.@T could not be put in place; the old one was put back from";
constexpr const char CONFIG_RESTORED[] =
    "The new @N.@S could not be put in place; the old one was put back from";
// In place of the not-modified line when the copy back failed too; the
// backup's name follows on the row below.
constexpr const char AUTOEXEC_LOST[] =
    "C:@B.@T is missing or damaged: the new one could not be put in place.";
constexpr const char AUTOEXEC_LOST_ORIGINAL[] = "The original @M.@T is in the backup below.";
constexpr const char CONFIG_LOST[] =
    "C:@C.@S is missing or damaged: the new one could not be put in place.";
constexpr const char CONFIG_LOST_ORIGINAL[] = "The original @N.@S is in the backup below.";

// What the result screens say about one file.
struct file_result {
    const uint8_t& committed;
    const uint8_t& replace_failed;
    const char* saved;
    const char* backup_name;
    const char* not_modified;
    const char* restored;
    const char* lost;
    const char* lost_original;
};

const file_result AUTOEXEC_RESULT = {
    autoexec_committed,    autoexec_replace_failed, AUTOEXEC_SAVED, autoexec_backup_name,
    AUTOEXEC_NOT_MODIFIED, AUTOEXEC_RESTORED,       AUTOEXEC_LOST,  AUTOEXEC_LOST_ORIGINAL};
const file_result CONFIG_RESULT = {config_committed,   config_replace_failed, CONFIG_SAVED,
                                   config_backup_name, CONFIG_NOT_MODIFIED,   CONFIG_RESTORED,
                                   CONFIG_LOST,        CONFIG_LOST_ORIGINAL};

// The result row: a text goes on its row and the row moves down by one; a
// group first skips one row, which leaves it blank.
void write_result_line(uint8_t& row, const char* text, uint8_t attribute) {
    console::put_text_at(row, RESULT_COLUMN, startup::named(text), attribute);
    ++row;
}

void write_backup_name(uint8_t& row, const file_result& file) {
    write_result_line(row, file.backup_name, console::ATTR_BRIGHT_WHITE);
}

// The file was not changed: the not-modified line, and when a replace
// failed and the backup was copied back, that line and the backup's name.
// When the copy back failed too, the file is not as it was: the lines say
// so and where the original is.
void write_not_modified(uint8_t& row, const file_result& file) {
    if (file.replace_failed == REPLACE_FAILED_FILE_LOST) {
        write_result_line(row, file.lost, console::ATTR_GREY);
        write_result_line(row, file.lost_original, console::ATTR_GREY);
        write_backup_name(row, file);
        return;
    }
    write_result_line(row, file.not_modified, console::ATTR_GREY);
    if (file.replace_failed == REPLACE_FAILED_RESTORED) {
        write_result_line(row, file.restored, console::ATTR_GREY);
        write_backup_name(row, file);
    }
}

void write_file_group(uint8_t& row, const file_result& file) {
    ++row;
    if (file.committed == 1) {
        write_result_line(row, file.saved, console::ATTR_GREY);
        write_backup_name(row, file);
    } else {
        write_not_modified(row, file);
    }
}

}  // namespace

void show_finished_screen(uint8_t first_row) {
    console::clear_rows(first_row, console::SCREEN_LAST_ROW);
    uint8_t row = first_row;
    write_result_line(row, FINISHED, console::ATTR_BRIGHT_WHITE);
    write_file_group(row, AUTOEXEC_RESULT);
    write_file_group(row, CONFIG_RESULT);
}

void show_not_installed_screen(uint8_t first_row) {
    uint8_t row = first_row;
    ++row;
    write_result_line(row, NOT_INSTALLED, console::ATTR_GREY);
    write_not_modified(row, AUTOEXEC_RESULT);
    write_not_modified(row, CONFIG_RESULT);
}

}  // namespace unhook
