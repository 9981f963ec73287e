// Everything in which the AUTOEXEC.BAT and CONFIG.SYS reviews differ.
#pragma once

#include <cstdint>

#include "deinstaller/line_match.h"

namespace unhook {

// Every text names the startup files with startup::named's marks.
struct review_profile {
    // Reading and copying.
    const char* file_path;          // the startup file, opened for update
    const char* new_copy_path;      // the new copy, created or emptied
    const char* file_open_message;  // to standard output when the file does not open
    const char* new_copy_open_message;
    match_rule rule;
    const char* disabled_head;   // the remark line's start, before the date stamp
    bool missing_file_is_empty;  // a file that is not there is reviewed as an empty one

    // The closing phase. The formats take the backup extension's last
    // character ('0' to '9', or 'y' for the overflow name) with %c.
    const char* backup_path_format;     // "C:@b.kq%c", C:\autoexec.kq%c
    const char* backup_name_format;     // as shown, quotes included, with the capital
    const char* backup_command_format;  // "copy c:@b.@t c:@b.kq%c"
    const char* replace_command;
    const char* restore_command_format;  // "copy c:@b.kq%c c:@b.@t"
    const char* delete_command;
    const char* commit_prompt;  // its mark is its last character
    uint8_t mark_attribute;
    bool cursor_shown_before_prompt_cleared;

    // The commit state this review leaves for the result screen.
    char* backup_name;
    uint8_t* committed;
    uint8_t* replace_failed;
};

extern const review_profile AUTOEXEC_PROFILE;
extern const review_profile CONFIG_PROFILE;

}  // namespace unhook
