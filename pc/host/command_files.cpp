// The files a command's source argument names ("C:\DIR\*.TXT").
#include "pc/host/dos_name.h"
#include "pc/host/drives.h"
#include "pc/host/interpreter.h"

namespace pc_host::detail {

namespace {

constexpr const char* ALL_FILES = "*.*";
constexpr char DRIVE_COLON = ':';

// The folder of the set and the pattern within it.
void locate(file_set* set, const dos_path& path, bool folder_means_all) {
    lookup_result entry = look_up(path, true);
    set->status = entry.status;
    if (entry.status != lookup_status::found && entry.status != lookup_status::missing) {
        return;
    }
    if (entry.is_directory && folder_means_all) {
        set->folder = entry.host;
        set->folder_components = path.components;
        set->pattern = ALL_FILES;
        set->names_many = true;
        set->status = lookup_status::found;
        return;
    }
    if (path.components.empty()) {
        set->status = lookup_status::bad_name;  // the root folder is no file
        return;
    }
    set->folder_components.assign(path.components.begin(), path.components.end() - 1);
    set->folder = look_up_folder(path, set->folder_components.size()).host;
    set->pattern = entry.name;
    set->names_many = has_wildcards(entry.name);
    set->status = lookup_status::found;
}

}  // namespace

file_set find_files(const std::string& argument, bool folder_means_all) {
    file_set set;
    dos_path path;
    if (!split_dos_path(argument, &path)) {
        bool names_drive = argument.size() >= 2 && argument[1] == DRIVE_COLON;
        set.status = names_drive ? lookup_status::invalid_drive : lookup_status::bad_folder;
        return set;
    }
    set.drive = path.drive;
    locate(&set, path, folder_means_all);
    if (set.status != lookup_status::found) {
        return set;
    }
    for (folder_entry& entry : list_folder(set.folder, set.drive)) {
        if (!entry.is_directory && dos_name_matches(entry.name, set.pattern)) {
            set.files.push_back(entry);
        }
    }
    return set;
}

bool set_has_files(const file_set& set, const std::string& path_message,
                   const std::string& file_message) {
    if (set.status == lookup_status::invalid_drive) {
        print_line(MESSAGE_INVALID_DRIVE);
        return false;
    }
    if (set.status == lookup_status::bad_folder) {
        print_line(path_message);
        return false;
    }
    if (set.status == lookup_status::ambiguous) {
        print_line(MESSAGE_ACCESS_DENIED);
        return false;
    }
    if (set.status != lookup_status::found || set.files.empty()) {
        print_line(file_message);
        return false;
    }
    return true;
}

std::string dos_name_in_set(const file_set& set, const std::string& name) {
    std::vector<std::string> components = set.folder_components;
    components.push_back(name);
    return dos_path_text(set.drive, components);
}

}  // namespace pc_host::detail
