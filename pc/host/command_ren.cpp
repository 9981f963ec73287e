// REN (RENAME): gives files a new name in their own folder; the new name
// may be a template such as "*.BAK".
#include <fcntl.h>
#include <stdio.h>

#include "pc/host/dos_name.h"
#include "pc/host/interpreter.h"

namespace pc_host::detail {

namespace {

constexpr const char* PATH_CHARACTERS = ":\\/";

// Renames one file; never replaces an entry that appeared meanwhile.
bool rename_file(const file_set& set, const folder_entry& file, const std::string& name_template) {
    // A name too long for 8.3 is refused, not cut short.
    if (!is_valid_dos_name(name_template, true)) {
        return false;
    }
    std::string new_name = canonical_dos_name(apply_name_template(file.name, name_template));
    if (!is_valid_dos_name(new_name)) {
        return false;
    }
    dos_path target;
    target.drive = set.drive;
    target.components = set.folder_components;
    target.components.push_back(new_name);
    lookup_result existing = look_up(target);
    if (existing.status != lookup_status::missing) {
        return false;  // taken by another file, a folder, or this file itself
    }
    return ::renameat2(AT_FDCWD, file.link.c_str(), AT_FDCWD, existing.host.c_str(),
                       RENAME_NOREPLACE) == 0;
}

}  // namespace

void command_ren(const command_arguments& arguments) {
    if (!check_switches(arguments, {}) || !check_word_count(arguments, 2, 2)) {
        return;
    }
    const std::string& name_template = arguments.words[1];
    if (name_template.find_first_of(PATH_CHARACTERS) != std::string::npos) {
        print_line(MESSAGE_INVALID_PARAMETER);  // the new name stays in its folder
        return;
    }
    file_set set = find_files(arguments.words[0], false);
    if (!set_has_files(set, MESSAGE_RENAME_FAILED, MESSAGE_RENAME_FAILED)) {
        return;
    }
    for (const folder_entry& file : set.files) {
        if (!rename_file(set, file, name_template)) {
            print_line(MESSAGE_RENAME_FAILED);
        }
    }
}

}  // namespace pc_host::detail
