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

// The result row: a text goes on its row and the row moves down by one; a
// group first skips one row, which leaves it blank.
void write_result_line(uint8_t& row, const char* text, uint8_t attribute) {
    console::put_text_at(row, RESULT_COLUMN, text, attribute);
    ++row;
}

void write_file_group(uint8_t& row, uint8_t committed, const char* saved, const char* backup_name,
                      const char* not_modified) {
    ++row;
    if (committed == 1) {
        write_result_line(row, saved, console::ATTR_GREY);
        write_result_line(row, backup_name, console::ATTR_BRIGHT_WHITE);
    } else {
        write_result_line(row, not_modified, console::ATTR_GREY);
    }
}

}  // namespace

void show_finished_screen(uint8_t first_row) {
    console::clear_rows(first_row, console::SCREEN_LAST_ROW);
    uint8_t row = first_row;
    write_result_line(row, FINISHED, console::ATTR_BRIGHT_WHITE);
    write_file_group(row, autoexec_committed, AUTOEXEC_SAVED, autoexec_backup_name,
                     AUTOEXEC_NOT_MODIFIED);
    write_file_group(row, config_committed, CONFIG_SAVED, config_backup_name, CONFIG_NOT_MODIFIED);
}

void show_not_installed_screen(uint8_t first_row) {
    uint8_t row = first_row;
    ++row;
    write_result_line(row, NOT_INSTALLED, console::ATTR_GREY);
    write_result_line(row, AUTOEXEC_NOT_MODIFIED, console::ATTR_GREY);
    write_result_line(row, CONFIG_NOT_MODIFIED, console::ATTR_GREY);
}

}  // namespace unhook
