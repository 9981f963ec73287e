// The one review loop, driven by a profile.
#include "deinstaller/review.h"

#include <cstddef>
#include <limits>

#include "console/output.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "deinstaller/commit.h"
#include "deinstaller/disabled_form.h"
#include "deinstaller/line_dialogue.h"
#include "deinstaller/main.h"

namespace unhook {

namespace {

// Static rather than on the stack: the DOS build's stack is small.
struct review_state {
    console::text_file file;
    console::text_file new_copy;
    char line[console::LINE_BUFFER_SIZE];
    char output[OUTPUT_TEXT_SIZE];
    uint16_t match_count;
    bool lines_disabled;
};

review_state state;

void close_files() {
    if (state.file.open) {
        console::close_file(state.file);
    }
    if (state.new_copy.open) {
        console::close_file(state.new_copy);
    }
}

[[noreturn]] void fail(uint8_t message_row, const char* message) {
    console::clear_rows(FAILURE_AREA_FIRST_ROW, console::SCREEN_LAST_ROW);
    console::hide_cursor();
    console::set_cursor(message_row, FAILURE_COLUMN);
    console::print(message);
    close_files();
    quit_program();
}

// A file the profile allows to be missing (a machine without AUTOEXEC.BAT)
// stays closed, so the loop reads no line from it and the review goes on
// as for an empty file.
void open_files(const review_profile& profile) {
    state.file.open = false;
    state.file.read_failed = false;
    state.new_copy.open = false;
    if (!console::open_for_update(state.file, profile.file_path) &&
        !(profile.missing_file_is_empty && console::file_missing(profile.file_path))) {
        fail(OPEN_FAILURE_ROW, profile.file_open_message);
    }
    if (!console::create_for_update(state.new_copy, profile.new_copy_path)) {
        fail(OPEN_FAILURE_ROW, profile.new_copy_open_message);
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
size_t review_line(const review_profile& profile, uint8_t start_row, size_t length) {
    const uint16_t matches = count_line_matches(profile.rule, state.line, length);
    if (matches == 0) {
        return console::copy_bytes(state.output, state.line, length);
    }
    add_matches(matches);
    switch (ask_about_line(start_row, state.match_count, state.line, length)) {
        case line_answer::quit:
            close_files();
            quit_program();
        case line_answer::disable:
            state.lines_disabled = true;
            return make_disabled_form(profile.disabled_head, state.line, length, state.output);
        case line_answer::keep:
            break;
    }
    return console::copy_bytes(state.output, state.line, length);
}

}  // namespace

uint16_t review_startup_file(const review_profile& profile, uint8_t start_row) {
    console::clear_rows(start_row, console::SCREEN_LAST_ROW);
    console::hide_cursor();
    open_files(profile);
    state.match_count = 0;
    state.lines_disabled = false;

    for (;;) {
        const size_t length = console::read_line(state.file, state.line, sizeof state.line);
        if (length == 0) {
            break;
        }
        const size_t output_length = review_line(profile, start_row, length);
        if (!console::write_text(state.new_copy, state.output, output_length)) {
            fail(WRITE_FAILURE_ROW, WRITE_FAILURE_MESSAGE);
        }
    }
    if (state.file.read_failed) {
        fail(READ_FAILURE_ROW, READ_FAILURE_MESSAGE);
    }
    // The close writes the new copy's last part; its failure is a failed
    // write like any other.
    if (!console::close_file(state.new_copy)) {
        fail(WRITE_FAILURE_ROW, WRITE_FAILURE_MESSAGE);
    }
    close_files();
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
