// The one review loop, driven by a profile.
#include "deinstaller/review.h"

#include <cstddef>
#include <limits>

#include "console/output.h"
#include "console/screen.h"
#include "deinstaller/commit.h"
#include "deinstaller/disabled_form.h"
#include "deinstaller/line_dialogue.h"
#include "deinstaller/main.h"
#include "startup/line_copy.h"
#include "startup/startup_names.h"

namespace unhook {

namespace {

// Static rather than on the stack: the DOS build's stack is small.
struct review_state {
    startup::line_copy copy;
    char output[OUTPUT_TEXT_SIZE];
    uint16_t match_count;
    bool lines_disabled;
};

review_state state;

[[noreturn]] void fail(uint8_t message_row, const char* message) {
    console::clear_rows(FAILURE_AREA_FIRST_ROW, console::SCREEN_LAST_ROW);
    console::hide_cursor();
    console::set_cursor(message_row, FAILURE_COLUMN);
    console::print(message);
    startup::abandon_line_copy(state.copy);
    quit_program();
}

// A file the profile allows to be missing (a machine without AUTOEXEC.BAT)
// stays closed, so the loop reads no line from it and the review goes on
// as for an empty file.
void open_files(const review_profile& profile) {
    switch (startup::open_line_copy(state.copy, startup::named(profile.file_path),
                                    startup::named(profile.new_copy_path),
                                    profile.missing_file_is_empty)) {
        case startup::open_outcome::file_failed:
            fail(OPEN_FAILURE_ROW, startup::named(profile.file_open_message));
        case startup::open_outcome::new_copy_failed:
            fail(OPEN_FAILURE_ROW, startup::named(profile.new_copy_open_message));
        case startup::open_outcome::opened:
            break;
    }
}

// A count of 65,535 stays there, so a huge file never counts as "nothing
// found" by running past the top.
void add_matches(uint16_t matches) {
    constexpr uint16_t most = std::numeric_limits<uint16_t>::max();
    state.match_count = matches > most - state.match_count
                            ? most
                            : static_cast<uint16_t>(state.match_count + matches);
}

// The line's text for the new copy: the line itself, or its disabled form.
startup::piece_text review_line(const review_profile& profile, uint8_t start_row, const char* line,
                                size_t length) {
    const uint16_t matches = count_line_matches(profile.rule, line, length);
    if (matches == 0) {
        return {line, length};
    }
    add_matches(matches);
    switch (ask_about_line(start_row, state.match_count, line, length)) {
        case line_answer::quit:
            startup::abandon_line_copy(state.copy);
            quit_program();
        case line_answer::disable:
            state.lines_disabled = true;
            return {state.output,
                    make_disabled_form(profile.disabled_head, line, length, state.output)};
        case line_answer::keep:
            break;
    }
    return {line, length};
}

}  // namespace

uint16_t review_startup_file(const review_profile& profile, uint8_t start_row) {
    console::clear_rows(start_row, console::SCREEN_LAST_ROW);
    console::hide_cursor();
    open_files(profile);
    state.match_count = 0;
    state.lines_disabled = false;

    startup::copy_lines(
        state.copy,
        [&profile, start_row](const char* line, size_t length) {
            return review_line(profile, start_row, line, length);
        },
        [](startup::copy_failure failure) {
            fail(failure == startup::copy_failure::read ? READ_FAILURE_ROW : WRITE_FAILURE_ROW,
                 startup::failure_text(failure));
        });
    // The close writes the new copy's last part; its failure is a failed
    // write like any other.
    if (!startup::close_line_copy(state.copy)) {
        fail(WRITE_FAILURE_ROW, startup::DISK_WRITE_ERROR);
    }
    run_closing_phase(profile, state.lines_disabled);
    return state.match_count;
}

uint16_t review_autoexec(uint8_t start_row) {
    return review_startup_file(AUTOEXEC_PROFILE, start_row);
}

uint16_t review_config(uint8_t start_row) {
    return review_startup_file(CONFIG_PROFILE, start_row);
}

}  // namespace unhook
