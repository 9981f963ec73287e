// Reading a startup file into its new copy, with the rewriters' stops.
#include "installer/rewrite_files.h"

#include "console/output.h"
#include "console/text.h"
#include "installer/program_stop.h"

namespace zkinst {

namespace {

constexpr char LINE_END = '\n';

// One line as read, with room for its REM form.
char line_buffer[REM_FORM_BUFFER_SIZE];

[[noreturn]] void stop_after(rewrite_files& files, const char* message) {
    console::print(message);
    console::close_file(files.source);
    console::close_file(files.target);
    end_program(EXIT_CODE_FAILED);
}

}  // namespace

void open_rewrite_files(rewrite_files& files, const rewrite_paths& paths) {
    if (!console::open_for_update(files.source, paths.source)) {
        console::print(paths.source_open_failure);
        end_program(EXIT_CODE_FAILED);
    }
    if (!console::create_for_update(files.target, paths.target)) {
        console::print(paths.target_open_failure);
        console::close_file(files.source);
        end_program(EXIT_CODE_FAILED);
    }
}

void write_or_stop(rewrite_files& files, const char* text, size_t length) {
    if (!console::write_text(files.target, text, length)) {
        stop_after(files, DISK_WRITE_ERROR);
    }
}

bool copy_lines_or_stop(rewrite_files& files, const line_rule& rule, config_blocks* blocks) {
    bool ends_mid_line = false;
    for (;;) {
        size_t length = console::read_line(files.source, line_buffer, console::LINE_BUFFER_SIZE);
        if (length == 0) {
            if (files.source.read_failed) {
                stop_after(files, DISK_READ_ERROR);
            }
            return ends_mid_line;
        }
        ends_mid_line = line_buffer[length - 1] != LINE_END;
        if (blocks != nullptr) {
            note_config_line(*blocks, line_buffer, length);
        }
        if (needs_rem_form(line_buffer, length, rule)) {
            length = make_rem_form(line_buffer, length);
        }
        write_or_stop(files, line_buffer, length);
    }
}

void close_rewrite_files(rewrite_files& files) {
    console::close_file(files.source);
    if (!console::close_file(files.target)) {
        console::print(DISK_WRITE_ERROR);
        end_program(EXIT_CODE_FAILED);
    }
}

}  // namespace zkinst
