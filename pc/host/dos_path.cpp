// DOS paths on the host drives: taking them apart, looking them up case-blind
// and keeping every lookup inside its drive's folder.
#include "pc/host/dos_path.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "pc/host/dos_name.h"
#include "pc/host/drives.h"
#include "pc/host/machine.h"
#include "pc/pc.h"

namespace pc_host::detail {

namespace {

namespace fs = std::filesystem;

constexpr char DRIVE_COLON = ':';
constexpr char DOS_SEPARATOR = '\\';
// Links that lead to a missing target, one after the other, before the
// chain counts as a loop, as the host's own limit for links does.
constexpr int MAX_DANGLING_LINKS = 40;

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// The path with every symbolic link resolved, when it stays inside root.
// A link whose target does not exist is left as it stands by the resolving,
// so its target is followed by hand: it too must lie inside root.
std::optional<fs::path> confined(const fs::path& candidate, const fs::path& root) {
    fs::path resolved = candidate;
    for (int links = 0; links <= MAX_DANGLING_LINKS; ++links) {
        std::error_code error;
        resolved = fs::weakly_canonical(resolved, error);
        if (error) {
            return std::nullopt;
        }
        auto [root_end, unused] =
            std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
        if (root_end != root.end()) {
            return std::nullopt;
        }
        if (!fs::is_symlink(fs::symlink_status(resolved, error))) {
            return resolved;
        }
        fs::path target = fs::read_symlink(resolved, error);
        if (error) {
            return std::nullopt;
        }
        resolved = resolved.parent_path() / target;
    }
    return std::nullopt;
}

// Where the host holds two spellings of one DOS name ("config.sys" and
// "CONFIG.SYS"), DOS could see only one of them: a delete would take one
// and leave the other in place. Such a name is refused, and the user is
// told once which host files clash.
void report_clash(const fs::path& folder, const std::string& first, const std::string& second) {
    static std::set<std::string> reported;
    const std::string key = (folder / canonical_dos_name(first)).string();
    if (!reported.insert(key).second) {
        return;
    }
    std::fprintf(stderr,
                 "virtual PC: the host files %s and %s carry one DOS name, %s; DOS refuses "
                 "that name until one of them is renamed\n",
                 (folder / std::min(first, second)).c_str(),
                 (folder / std::max(first, second)).c_str(), canonical_dos_name(first).c_str());
}

// A DOS name of a folder and the host name that carries it; clashing when
// two host names carry it.
struct spelling {
    std::string host_name;
    bool clashes = false;
};

// Every DOS name of a host folder with the host name that carries it.
std::map<std::string, spelling> dos_spellings(const fs::path& folder) {
    std::map<std::string, spelling> spellings;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string host_name = it->path().filename().string();
        if (!is_valid_dos_name(host_name)) {
            continue;
        }
        auto [place, added] = spellings.emplace(canonical_dos_name(host_name), spelling{host_name});
        if (!added) {
            report_clash(folder, place->second.host_name, host_name);
            place->second.clashes = true;
        }
    }
    return spellings;
}

// The host entry of a folder that carries this DOS name.
struct host_entry {
    std::optional<fs::path> path;
    bool clashes = false;
};

host_entry find_host_entry(const fs::path& folder, const std::string& dos_name) {
    host_entry found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string host_name = it->path().filename().string();
        if (!is_valid_dos_name(host_name) || canonical_dos_name(host_name) != dos_name) {
            continue;
        }
        if (found.path) {
            report_clash(folder, found.path->filename().string(), host_name);
            found.clashes = true;
        } else {
            found.path = folder / host_name;
        }
    }
    return found;
}

bool is_host_directory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Pipes, sockets and devices on the host are nothing DOS could list; a
// pipe would even stop a copy for good.
bool is_file_or_folder(const fs::path& path) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    return !error && (fs::is_regular_file(status) || fs::is_directory(status));
}

lookup_result failure(lookup_status status) {
    lookup_result result;
    result.status = status;
    return result;
}

// A host entry that carries a DOS name, its links followed as far as they
// stay inside the drive.
lookup_result resolve_entry(const fs::path& entry, const fs::path& root, const std::string& name) {
    std::optional<fs::path> resolved = confined(entry, root);
    if (!resolved) {
        return failure(lookup_status::bad_folder);
    }
    std::error_code error;
    lookup_result result;
    result.name = name;
    result.link = entry;
    result.host = *resolved;
    result.status = fs::exists(*resolved, error) ? lookup_status::found : lookup_status::missing;
    result.is_directory = is_host_directory(*resolved);
    return result;
}

// The entry of `name` (a valid DOS name, upper case) in a looked-up folder.
lookup_result entry_in_folder(const fs::path& folder, const fs::path& root,
                              const std::string& name) {
    host_entry entry = find_host_entry(folder, name);
    if (entry.clashes) {
        lookup_result result = failure(lookup_status::ambiguous);
        result.name = name;
        return result;
    }
    if (entry.path) {
        return resolve_entry(*entry.path, root, name);
    }
    lookup_result result;
    result.status = lookup_status::missing;
    result.name = name;
    result.host = folder / name;
    result.link = result.host;
    return result;
}

}  // namespace

bool split_dos_path(const std::string& text, dos_path* path) {
    *path = dos_path{};
    std::string rest = text;
    if (text.size() >= 2 && text[1] == DRIVE_COLON) {
        path->drive = drive_of_letter(text[0]);
        if (path->drive == 0) {
            return false;
        }
        rest = text.substr(2);
    } else {
        path->drive = pc::current_drive();
    }
    if (text.empty()) {
        return false;
    }
    size_t start = (!rest.empty() && is_separator(rest[0])) ? 1 : 0;
    while (start < rest.size()) {
        size_t end = start;
        while (end < rest.size() && !is_separator(rest[end])) {
            ++end;
        }
        path->components.push_back(rest.substr(start, end - start));
        if (end + 1 == rest.size()) {
            path->ends_with_separator = true;
        }
        start = end + 1;
    }
    return true;
}

lookup_result look_up_folder(const dos_path& path, size_t count) {
    const fs::path* root = drive_folder(path.drive);
    if (root == nullptr) {
        return failure(lookup_status::invalid_drive);
    }
    fs::path folder = *root;
    for (size_t i = 0; i < count && i < path.components.size(); ++i) {
        const std::string& component = path.components[i];
        if (!is_valid_dos_name(component)) {
            return failure(lookup_status::bad_folder);
        }
        lookup_result step = entry_in_folder(folder, *root, canonical_dos_name(component));
        if (step.status != lookup_status::found || !step.is_directory) {
            return failure(lookup_status::bad_folder);
        }
        folder = step.host;
    }
    lookup_result result;
    result.status = lookup_status::found;
    result.host = folder;
    result.is_directory = true;
    return result;
}

lookup_result look_up(const dos_path& path, bool allow_wildcards) {
    if (path.components.empty()) {
        return look_up_folder(path, 0);
    }
    lookup_result folder = look_up_folder(path, path.components.size() - 1);
    if (folder.status != lookup_status::found) {
        return folder;
    }
    const std::string& last = path.components.back();
    if (!is_valid_dos_name(last, allow_wildcards)) {
        return failure(path.ends_with_separator ? lookup_status::bad_folder
                                                : lookup_status::bad_name);
    }
    std::string name = canonical_dos_name(last);
    lookup_result result;
    if (has_wildcards(name)) {
        result.status = lookup_status::missing;
        result.host = folder.host / name;
        result.name = name;
    } else {
        result = entry_in_folder(folder.host, *drive_folder(path.drive), name);
    }
    // "C:\NAME\" names a folder: anything else there is a missing path.
    if (path.ends_with_separator &&
        !(result.status == lookup_status::found && result.is_directory)) {
        return failure(lookup_status::bad_folder);
    }
    return result;
}

lookup_result look_up(const std::string& text) {
    dos_path path;
    if (!split_dos_path(text, &path)) {
        return failure(lookup_status::bad_folder);
    }
    return look_up(path);
}

lookup_result look_up_in_folder(const fs::path& folder, uint8_t drive, const std::string& name) {
    const fs::path* root = drive_folder(drive);
    if (root == nullptr) {
        return failure(lookup_status::invalid_drive);
    }
    if (!is_valid_dos_name(name)) {
        return failure(lookup_status::bad_name);
    }
    return entry_in_folder(folder, *root, canonical_dos_name(name));
}

std::vector<folder_entry> list_folder(const fs::path& folder, uint8_t drive) {
    const fs::path* root = drive_folder(drive);
    std::vector<folder_entry> entries;
    if (root == nullptr) {
        return entries;
    }
    for (const auto& [name, spelled] : dos_spellings(folder)) {
        if (spelled.clashes) {
            continue;
        }
        lookup_result entry = resolve_entry(folder / spelled.host_name, *root, name);
        if (entry.status == lookup_status::found && is_file_or_folder(entry.host)) {
            entries.push_back(folder_entry{name, entry.host, entry.link, entry.is_directory});
        }
    }
    return entries;
}

bool host_file_is_read_only(const fs::path& file) {
    std::error_code error;
    fs::perms permissions = fs::status(file, error).permissions();
    constexpr fs::perms ANY_WRITE =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return !error && (permissions & ANY_WRITE) == fs::perms::none;
}

std::string dos_path_text(uint8_t drive, const std::vector<std::string>& components) {
    std::string text(1, letter_of_drive(drive));
    text += DRIVE_COLON;
    text += DOS_SEPARATOR;
    for (size_t i = 0; i < components.size(); ++i) {
        if (i != 0) {
            text += DOS_SEPARATOR;
        }
        text += canonical_dos_name(components[i]);
    }
    return text;
}

}  // namespace pc_host::detail

namespace pc_host {

std::filesystem::path host_path_of(const std::string& dos_path) {
    detail::lookup_result entry = detail::look_up(dos_path);
    bool named = entry.status == detail::lookup_status::found ||
                 entry.status == detail::lookup_status::missing;
    return named ? entry.host : std::filesystem::path();
}

}  // namespace pc_host
