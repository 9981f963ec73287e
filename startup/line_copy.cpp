// Opening and closing a startup file and its new copy.
#include "startup/line_copy.h"

#include "startup/file_presence.h"

namespace startup {

namespace {

void close_if_open(console::text_file& file) {
    if (file.open) {
        console::close_file(file);
    }
}

}  // namespace

const char* failure_text(copy_failure failure) {
    return failure == copy_failure::read ? DISK_READ_ERROR : DISK_WRITE_ERROR;
}

open_outcome open_line_copy(line_copy& copy, const char* file_path, const char* new_copy_path,
                            bool missing_is_empty) {
    copy.file.open = false;
    copy.file.read_failed = false;
    copy.new_copy.open = false;
    if (!console::open_for_update(copy.file, file_path) &&
        !(missing_is_empty && file_missing(file_path))) {
        return open_outcome::file_failed;
    }
    if (!console::create_for_update(copy.new_copy, new_copy_path)) {
        close_if_open(copy.file);
        return open_outcome::new_copy_failed;
    }
    return open_outcome::opened;
}

bool write_to_new_copy(line_copy& copy, const char* text, size_t length) {
    return console::write_text(copy.new_copy, text, length);
}

bool close_line_copy(line_copy& copy) {
    const bool written = console::close_file(copy.new_copy);
    close_if_open(copy.file);
    return written;
}

void abandon_line_copy(line_copy& copy) {
    close_if_open(copy.file);
    close_if_open(copy.new_copy);
}

}  // namespace startup
