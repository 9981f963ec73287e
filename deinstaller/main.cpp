// unhook: banner screen, the two reviews, the result screen, the way out.
#include "deinstaller/main.h"

#include "console/command.h"
#include "console/output.h"
#include "console/process_end.h"
#include "console/screen.h"
#include "console/usage.h"
#include "deinstaller/banner_files.h"
#include "deinstaller/commit_state.h"
#include "deinstaller/result_screen.h"
#include "deinstaller/review.h"
#include "startup/startup_names.h"

namespace unhook {

namespace {

struct banner_line {
    uint8_t row;
    uint8_t column;
    uint8_t attribute;
    const char* text;
};

// Rows 2 and 11 stay blank; row 6 names the files (show_banner_files).
// The texts are printed as the product prints them, its own slips included
// ("Deinnstaller", "ZJ", "utilty"): leave them as they stand.
constexpr banner_line BANNER[] = {
    {0, 8, console::ATTR_BRIGHT_WHITE, "***** UNHOOK (Ver.1.0) / Torv CD-ROM Deinnstaller *****"},
    {1, 3, console::ATTR_GREY, "Copyright (C) 1996 Torv. All rights reserved."},
    {3, 0, console::ATTR_GREY,
     "If you wish to remove the existing CD-ROM drive, it is better to disable its"},
    {4, 0, console::ATTR_GREY, "device driver before installing Torv's ZJ CD-ROM device driver."},
    {5, 0, console::ATTR_GREY,
     "The UNHOOK is a utilty tool to disable the existing driver(s) automatically."},
    {7, 0, console::ATTR_GREY, "choice."},
    {8, 0, console::ATTR_GREY,
     "If you press \"Y\" to each question, the driver will be disabled, and"},
    {9, 0, console::ATTR_GREY, "if you press \"N\", the driver will not be disabled."},
    {10, 0, console::ATTR_GREY, "Press Esc key to exit whenever you want."},
};

// Short: the program has little room left under its size goal.
constexpr char USAGE[] =
    "UNHOOK: disables other CD-ROM drivers' lines (Y, N, Esc); exit code 0.\n"
    "Usage: UNHOOK [/?]\n";

constexpr uint8_t FILES_ROW = 6;
constexpr const char CLEAR_SCREEN_COMMAND[] = "cls";
constexpr const char NO_EXTENSION_NOTE[] = "MSCDEX not installed.";
constexpr const char BATCH_REFUSED_FORMAT[] =
    "The SHELL line of C:@C.@S names the batch %s,\n"
    "which is not on C:. UNHOOK changes startup files on C: only.";

void show_banner() {
    for (const banner_line& line : BANNER) {
        console::put_text_at(line.row, line.column, line.text, line.attribute);
    }
    show_banner_files(FILES_ROW);
}

// The banner with the files this DOS starts from; a batch that the SHELL
// line names off C: ends the run before anything is read or changed.
void show_banner_and_find_files() {
    const startup::names_outcome outcome = startup::find_startup_names();
    show_banner();
    if (outcome == startup::names_outcome::batch_refused) {
        console::set_cursor(START_ROW, NOTE_COLUMN);
        console::print_format(startup::named(BATCH_REFUSED_FORMAT), startup::names.refused_batch);
        quit_program();
    }
}

// Stays only until the CONFIG.SYS review clears its work area.
void show_no_extension_note() {
    console::set_cursor(NOTE_ROW, NOTE_COLUMN);
    console::print(NO_EXTENSION_NOTE);
}

}  // namespace

int main(int, char**) {
    if (console::usage_requested()) {
        console::print(USAGE);
        return EXIT_CODE;
    }
    // A program run starts with an empty commit state, also when the same
    // process runs main again.
    reset_commit_state();
    console::run_command(CLEAR_SCREEN_COMMAND);
    console::hide_cursor();
    show_banner_and_find_files();

    // The counts are read in full: 256 matches are not "nothing found".
    const uint16_t autoexec_count = review_autoexec(START_ROW);
    if (autoexec_count == 0) {
        show_no_extension_note();
    }
    const uint16_t config_count = review_config(START_ROW);

    if (config_count != 0 || autoexec_committed == 1) {
        show_finished_screen(START_ROW);
    } else {
        show_not_installed_screen(START_ROW);
    }
    quit_program();
}

void quit_program() {
    console::set_cursor(QUIT_ROW, QUIT_COLUMN);
    console::show_cursor();
    console::end_process(EXIT_CODE);
}

}  // namespace unhook
