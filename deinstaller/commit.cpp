// Commit prompt, backup and replace commands, and the delete of the new copy.
#include "deinstaller/commit.h"

#include "console/clock.h"
#include "console/command.h"
#include "console/file_compare.h"
#include "console/format.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text.h"
#include "deinstaller/answer_key.h"
#include "deinstaller/backup_slot.h"
#include "deinstaller/commit_state.h"
#include "startup/startup_names.h"

namespace unhook {

namespace {

void store_backup_name(const review_profile& profile, uint8_t slot) {
    const auto shown_char = static_cast<char>(
        console::to_upper_ascii(static_cast<uint8_t>(backup_extension_char(slot))));
    console::format_text(profile.backup_name, BACKUP_NAME_SIZE,
                         startup::named(profile.backup_name_format), shown_char);
}

void prepare_prompt_area(const review_profile& profile) {
    if (profile.cursor_shown_before_prompt_cleared) {
        console::show_cursor();
        console::clear_rows(COMMIT_AREA_FIRST_ROW, console::SCREEN_LAST_ROW);
    } else {
        console::clear_rows(COMMIT_AREA_FIRST_ROW, console::SCREEN_LAST_ROW);
        console::show_cursor();
    }
}

// Y, N or Esc; any other key shows the mark again and asks again.
uint8_t ask_commit_answer(const review_profile& profile, uint8_t mark_column) {
    for (;;) {
        console::put_text_at(COMMIT_PROMPT_ROW, mark_column, MARK, profile.mark_attribute);
        const uint8_t answer = read_echoed_answer(COMMIT_PROMPT_ROW, mark_column);
        console::wait_ms_or_key(ANSWER_PAUSE_MS);
        if (answer == ANSWER_YES || answer == ANSWER_NO || answer == console::KEY_ESC) {
            return answer;
        }
    }
}

// Runs a command whose format takes the slot's extension character.
void run_slot_command(const char* command_format, uint8_t slot) {
    char command[BACKUP_PATH_SIZE];
    console::format_text(command, sizeof command, startup::named(command_format),
                         backup_extension_char(slot));
    console::run_command(command);
}

// A copy that fails on DOS leaves no target at all, so after a failed
// replace the file is gone or cut short: the backup goes back over it, and
// the result tells whether the file holds its old bytes again.
uint8_t restore_from_backup(const review_profile& profile, uint8_t slot, const char* backup_path) {
    run_slot_command(profile.restore_command_format, slot);
    if (console::files_hold_same_bytes(startup::named(profile.file_path), backup_path)) {
        return REPLACE_FAILED_RESTORED;
    }
    return REPLACE_FAILED_FILE_LOST;
}

// The backup first; the new copy goes over the file only when the backup
// holds the file, so a failed backup never costs the user the old text.
// The file counts as replaced only when it then holds the new copy's bytes:
// a copy that failed (a full disk) must not be reported as done.
bool commit_file(const review_profile& profile, uint8_t slot) {
    run_slot_command(profile.backup_command_format, slot);

    char backup_path[BACKUP_PATH_SIZE];
    make_backup_path(startup::named(profile.backup_path_format), slot, backup_path);
    if (!console::files_hold_same_bytes(startup::named(profile.file_path), backup_path)) {
        return false;
    }
    console::run_command(startup::named(profile.replace_command));
    if (!console::files_hold_same_bytes(startup::named(profile.file_path),
                                        startup::named(profile.new_copy_path))) {
        *profile.replace_failed = restore_from_backup(profile, slot, backup_path);
        return false;
    }
    return true;
}

void ask_and_commit(const review_profile& profile) {
    const uint8_t slot = find_backup_slot(startup::named(profile.backup_path_format));
    console::hide_cursor();
    store_backup_name(profile, slot);
    prepare_prompt_area(profile);
    const char* prompt = startup::named(profile.commit_prompt);
    console::put_text_at(COMMIT_PROMPT_ROW, COMMIT_PROMPT_COLUMN, prompt, console::ATTR_GREY);
    // The mark is the prompt's last character, its question mark.
    const auto mark_column =
        static_cast<uint8_t>(COMMIT_PROMPT_COLUMN + console::text_length(prompt) - 1);

    const uint8_t answer = ask_commit_answer(profile, mark_column);
    *profile.committed = 0;
    *profile.replace_failed = REPLACE_NOT_FAILED;
    if (answer == ANSWER_YES && commit_file(profile, slot)) {
        *profile.committed = 1;
    }
}

}  // namespace

void run_closing_phase(const review_profile& profile, bool lines_disabled) {
    if (lines_disabled) {
        ask_and_commit(profile);
    }
    console::run_command(startup::named(profile.delete_command));
    console::hide_cursor();
}

}  // namespace unhook
