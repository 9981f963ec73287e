// DOS paths on the host drives: "C:\DIR\FILE.EXT", "\DIR\*.*" (current
// drive), "FILE.EXT" (the root is every drive's current directory). Both
// '\' and '/' separate. Lookups ignore case; nothing reaches outside its
// drive's folder. Private to pc/host.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pc_host::detail {

// A DOS path taken apart, before any lookup on the host.
struct dos_path {
    uint8_t drive = 0;                    // 1 = A:
    std::vector<std::string> components;  // as written, may be empty (the root)
    bool ends_with_separator = false;     // "C:\DIR\"
};

// False when the path has a drive prefix that is no letter ("1:") or is
// empty. The drive is the current one when the path names none.
bool split_dos_path(const std::string& text, dos_path* path);

enum class lookup_status {
    found,          // the entry exists
    missing,        // its folder exists, the entry does not
    invalid_drive,  // the drive is not mapped
    bad_folder,     // a folder on the way is missing, no folder, badly named or leads out
    bad_name,       // the last component is no DOS name
    ambiguous,      // two host names carry the entry's DOS name: refused
};

struct lookup_result {
    lookup_status status = lookup_status::bad_folder;
    // The host path of the entry, symbolic links resolved (for a missing
    // entry: its folder and the upper-case DOS name).
    std::filesystem::path host;
    // The folder entry itself, a link not followed: what deleting or
    // renaming the name acts on.
    std::filesystem::path link;
    std::string name;  // the last component as DOS shows it, upper case
    bool is_directory = false;
};

// The folder named by the first `count` components (the drive's root for 0).
lookup_result look_up_folder(const dos_path& path, size_t count);

// The entry the whole path names. A path with no components names the root
// folder. allow_wildcards accepts '*' and '?' in the last component, which
// then comes back as a missing entry of that (pattern) name.
lookup_result look_up(const dos_path& path, bool allow_wildcards = false);
lookup_result look_up(const std::string& text);

// The entry `name` (a DOS name, upper case) of a folder already looked up
// on that drive.
lookup_result look_up_in_folder(const std::filesystem::path& folder, uint8_t drive,
                                const std::string& name);

// One entry of a folder as DOS sees it.
struct folder_entry {
    std::string name;            // upper-case DOS name
    std::filesystem::path host;  // links resolved: the content
    std::filesystem::path link;  // the entry itself: what delete and rename act on
    bool is_directory;
};

// The entries of a host folder that DOS can name (valid 8.3 names whose
// links stay inside the drive), sorted by name; one entry per DOS name. A
// DOS name that two host names carry ("CONFIG.SYS" and "config.sys") is
// left out and reported on stderr: no choice between them would be safe.
std::vector<folder_entry> list_folder(const std::filesystem::path& folder, uint8_t drive);

// A host file whose write permission bits are all clear is a read-only DOS
// file, whoever runs the program (root could write it otherwise).
bool host_file_is_read_only(const std::filesystem::path& file);

// The DOS path of an entry, "C:\DIR\FILE.EXT", in upper case.
std::string dos_path_text(uint8_t drive, const std::vector<std::string>& components);

}  // namespace pc_host::detail
