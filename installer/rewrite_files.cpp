// Reading a startup file into its new copy, with the rewriters' stops.
#include "installer/rewrite_files.h"

#include "console/output.h"
#include "installer/program_stop.h"
#include "startup/startup_names.h"

namespace zkinst {

namespace {

// The REM form of the longest piece a read gives.
char rem_form_buffer[REM_FORM_BUFFER_SIZE];
startup::line_copy shared_copy;

[[noreturn]] void stop_after(startup::line_copy& files, const char* message) {
    console::print(message);
    startup::abandon_line_copy(files);
    end_program(EXIT_CODE_FAILED);
}

}  // namespace

void open_rewrite_files(startup::line_copy& files, const rewrite_paths& paths) {
    switch (startup::open_line_copy(files, startup::named(paths.source),
                                    startup::named(paths.target), false)) {
        case startup::open_outcome::file_failed:
            console::print(startup::named(paths.source_open_failure));
            end_program(EXIT_CODE_FAILED);
        case startup::open_outcome::new_copy_failed:
            console::print(startup::named(paths.target_open_failure));
            end_program(EXIT_CODE_FAILED);
        case startup::open_outcome::opened:
            break;
    }
    compare_with_backup(files.file, paths.backup);
}

void write_or_stop(startup::line_copy& files, const char* text, size_t length) {
    if (!startup::write_to_new_copy(files, text, length)) {
        stop_after(files, startup::DISK_WRITE_ERROR);
    }
}

bool copy_lines_or_stop(startup::line_copy& files, const line_rule& rule, config_blocks* blocks,
                        bool (*keep)(const char* piece, size_t length)) {
    const auto judge = [&rule, blocks, keep](const char* piece, size_t length) {
        if (blocks != nullptr) {
            note_config_line(*blocks, piece, length);
        }
        const bool kept = keep != nullptr && keep(piece, length);
        if (!kept && needs_rem_form(piece, length, rule)) {
            return startup::piece_text{rem_form_buffer,
                                       make_rem_form(piece, length, rem_form_buffer)};
        }
        return startup::piece_text{piece, length};
    };
    const auto stop = [&files](startup::copy_failure failure) {
        stop_after(files, startup::failure_text(failure));
    };
    return startup::copy_lines(files, judge, stop);
}

startup::line_copy& rewrite_copy() {
    return shared_copy;
}

void close_rewrite_files(startup::line_copy& files, const rewrite_paths& paths) {
    note_backup_compared(files.file, paths.backup);
    if (!startup::close_line_copy(files)) {
        console::print(startup::DISK_WRITE_ERROR);
        end_program(EXIT_CODE_FAILED);
    }
}

}  // namespace zkinst
