// The finished and not-installed screens, written from the commit state.
#include "deinstaller/result_screen.h"

#include "console/screen.h"
#include "deinstaller/commit_state.h"

namespace unhook {

namespace {

constexpr const char FINISHED[] = "Deinstallation finished!";
constexpr const char NOT_INSTALLED[] = "CD-ROM device driver not installed.";
constexpr const char AUTOEXEC_SAVED[] = "Original AUTOEXEC.BAT has been saved as below.";
constexpr const char AUTOEXEC_NOT_MODIFIED[] = "Original AUTOEXEC.BAT was not modified.";
constexpr const char CONFIG_SAVED[] = "Original CONFIG.SYS has been saved as below.";
constexpr const char CONFIG_NOT_MODIFIED[] = "Original CONFIG.SYS was not modified.";
// Below the not-modified line when the user said Y but the copy of the new
// file over the old one did not take.
constexpr const char AUTOEXEC_REPLACE_FAILED[] =
    "The new AUTOEXEC.BAT could not be copied into place (is the disk full?).";
constexpr const char CONFIG_REPLACE_FAILED[] =
    "The new CONFIG.SYS could not be copied into place (is the disk full?).";

// What the result screens say about one file.
struct file_result {
    const uint8_t& committed;
    const uint8_t& replace_failed;
    const char* saved;
    const char* backup_name;
    const char* not_modified;
    const char* replace_failed_text;
};

const file_result AUTOEXEC_RESULT = {autoexec_committed,    autoexec_replace_failed,
                                     AUTOEXEC_SAVED,        autoexec_backup_name,
                                     AUTOEXEC_NOT_MODIFIED, AUTOEXEC_REPLACE_FAILED};
const file_result CONFIG_RESULT = {config_committed,    config_replace_failed,
                                   CONFIG_SAVED,        config_backup_name,
                                   CONFIG_NOT_MODIFIED, CONFIG_REPLACE_FAILED};

// The result row: a text goes on its row and the row moves down by one; a
// group first skips one row, which leaves it blank.
void write_result_line(uint8_t& row, const char* text, uint8_t attribute) {
    console::put_text_at(row, RESULT_COLUMN, text, attribute);
    ++row;
}

// The not-modified line, and why when a replace failed.
void write_not_modified(uint8_t& row, const file_result& file) {
    write_result_line(row, file.not_modified, console::ATTR_GREY);
    if (file.replace_failed == 1) {
        write_result_line(row, file.replace_failed_text, console::ATTR_GREY);
    }
}

void write_file_group(uint8_t& row, const file_result& file) {
    ++row;
    if (file.committed == 1) {
        write_result_line(row, file.saved, console::ATTR_GREY);
        write_result_line(row, file.backup_name, console::ATTR_BRIGHT_WHITE);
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
