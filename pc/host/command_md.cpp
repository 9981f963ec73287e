// MD (MKDIR): makes one folder, named in upper case.
#include <system_error>

#include "pc/host/interpreter.h"

namespace pc_host::detail {

void command_md(const command_arguments& arguments) {
    if (!check_switches(arguments, {}) || !check_word_count(arguments, 1, 1)) {
        return;
    }
    dos_path path;
    if (!split_dos_path(arguments.words[0], &path)) {
        print_line(MESSAGE_INVALID_DRIVE);
        return;
    }
    lookup_result entry = look_up(path);
    if (entry.status == lookup_status::invalid_drive) {
        print_line(MESSAGE_INVALID_DRIVE);
        return;
    }
    // An existing name, a missing parent folder or a name DOS refuses.
    std::error_code error;
    if (entry.status != lookup_status::missing ||
        !std::filesystem::create_directory(entry.host, error)) {
        print_line(MESSAGE_CANNOT_MAKE_DIRECTORY);
    }
}

}  // namespace pc_host::detail
