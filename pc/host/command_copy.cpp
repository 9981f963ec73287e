// COPY: one file or many (wildcards, "a+b") to a file, a folder or a name
// template. As DOS's COPY, a copy onto an existing file gives up the old
// file first (its room is free for the new text), and a failed write
// leaves no target at all: neither a part of the new text nor the old file.
// A target that is one of its own sources ("copy a+b a") is read while the
// new text is written under a temporary name, and stays when that fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "pc/host/dos_name.h"
#include "pc/host/drives.h"
#include "pc/host/interpreter.h"
#include "pc/pc.h"

namespace pc_host::detail {

namespace {

namespace fs = std::filesystem;

constexpr size_t COPY_CHUNK = 32768;
// Not a DOS name, so DOS never sees a copy that is under way.
constexpr const char* TEMPORARY_NAME = ".zkcopy-XXXXXX";
constexpr mode_t NEW_FILE_MODE = 0666;
constexpr mode_t ALL_PERMISSIONS = 07777;
const std::vector<std::string> COPY_SWITCHES = {"A", "B", "V", "Y", "-Y"};

enum class target_kind { folder, file, name_template };

struct copy_target {
    target_kind kind = target_kind::folder;
    uint8_t drive = 0;
    fs::path folder;
    std::string name;  // the file name or the template
};

enum class copy_outcome { copied, stop };

// What to print and whether to go on after a failed step.
copy_outcome stop_with(const char* message) {
    print_line(message);
    return copy_outcome::stop;
}

void print_count(int copied) {
    char text[32];
    std::snprintf(text, sizeof text, "%*d", COPIED_COUNT_WIDTH, copied);
    print_line(std::string(text) + MESSAGE_FILES_COPIED);
}

// The target argument: none is the current drive's current folder (its
// root); an existing folder takes the files under their own names.
bool find_target(const std::string* argument, copy_target* target) {
    dos_path path;
    if (argument == nullptr) {
        path.drive = pc::current_drive();
    } else if (!split_dos_path(*argument, &path)) {
        print_line(MESSAGE_INVALID_DRIVE);
        return false;
    }
    lookup_result entry = look_up(path, true);
    switch (entry.status) {
        case lookup_status::invalid_drive:
            print_line(MESSAGE_INVALID_DRIVE);
            return false;
        case lookup_status::bad_folder:
            print_line(MESSAGE_PATH_NOT_FOUND);
            return false;
        case lookup_status::bad_name:
            print_line(MESSAGE_FILE_CREATION_ERROR);
            return false;
        default:
            break;
    }
    if (entry.status == lookup_status::found && entry.is_directory) {
        *target = copy_target{target_kind::folder, path.drive, entry.host, ""};
        return true;
    }
    fs::path folder = look_up_folder(path, path.components.size() - 1).host;
    target_kind kind = has_wildcards(entry.name) ? target_kind::name_template : target_kind::file;
    *target = copy_target{kind, path.drive, folder, entry.name};
    return true;
}

// The DOS name a source file gets at the target.
std::string target_name(const copy_target& target, const std::string& source_name) {
    switch (target.kind) {
        case target_kind::folder:
            return source_name;
        case target_kind::name_template:
            return canonical_dos_name(apply_name_template(source_name, target.name));
        default:
            return target.name;
    }
}

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

// A new file beside the target, with the mode the target will have.
int open_temporary(const fs::path& folder, mode_t mode, std::string* temporary) {
    std::string pattern = (folder / TEMPORARY_NAME).string();
    int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor >= 0) {
        ::fchmod(descriptor, mode);
        *temporary = pattern;
    }
    return descriptor;
}

// Appends one source file; false with errno set when a read or write failed.
bool append_file(int to, const fs::path& source) {
    int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        return false;
    }
    std::vector<char> buffer(COPY_CHUNK);
    bool ok = true;
    for (;;) {
        ssize_t count = ::read(from, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            ok = count == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < count;) {
            ssize_t written = ::write(to, buffer.data() + done, static_cast<size_t>(count - done));
            if (written < 0 && errno == EINTR) {
                continue;
            }
            ok = written > 0;
            if (written == 0) {
                errno = ENOSPC;
            }
            done += written > 0 ? written : 0;
        }
        if (!ok) {
            break;
        }
    }
    int saved = errno;
    ::close(from);
    errno = saved;
    return ok;
}

// A replaced file keeps its permissions; a new one gets the usual ones.
mode_t target_mode(const lookup_result& existing) {
    struct stat status;
    if (existing.status == lookup_status::found && ::stat(existing.host.c_str(), &status) == 0) {
        return status.st_mode & ALL_PERMISSIONS;
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    return NEW_FILE_MODE & ~mask;
}

// Why the target entry cannot take the copy; nullptr when it can.
const char* target_refusal(const lookup_result& existing) {
    if (existing.status == lookup_status::missing) {
        return nullptr;
    }
    if (existing.status == lookup_status::ambiguous) {
        return MESSAGE_ACCESS_DENIED;
    }
    if (existing.status != lookup_status::found || existing.is_directory) {
        return MESSAGE_FILE_CREATION_ERROR;
    }
    return host_file_is_read_only(existing.host) ? MESSAGE_ACCESS_DENIED : nullptr;
}

// Fills the new file with the sources in order; 0 or the failing errno.
int fill(int descriptor, const std::vector<fs::path>& sources) {
    for (const fs::path& source : sources) {
        if (!append_file(descriptor, source)) {
            return errno;
        }
    }
    return 0;
}

// Fills and closes the new file; a single source's date and time go with
// it. 0 or the failing errno.
int fill_and_close(int descriptor, const std::string& temporary,
                   const std::vector<fs::path>& sources) {
    int failure = fill(descriptor, sources);
    if (::close(descriptor) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure == 0 && sources.size() == 1) {
        std::error_code ignored;
        fs::last_write_time(temporary, fs::last_write_time(sources[0], ignored), ignored);
    }
    return failure;
}

bool is_one_of(const fs::path& file, const std::vector<fs::path>& sources) {
    for (const fs::path& source : sources) {
        if (same_file(file, source)) {
            return true;
        }
    }
    return false;
}

// Writes the sources, in order, into the target file `name` of the folder.
// The text goes under a temporary name first and takes the target's name
// when complete; an old target that is not a source goes before the write.
// The file keeps the host spelling of an existing target, or gets the
// upper-case DOS name. A single file keeps its date and time, as DOS's
// COPY does.
copy_outcome write_target(const copy_target& target, const std::string& name,
                          const std::vector<fs::path>& sources) {
    lookup_result existing = look_up_in_folder(target.folder, target.drive, name);
    if (const char* refusal = target_refusal(existing)) {
        return stop_with(refusal);
    }
    std::string temporary;
    int descriptor = open_temporary(existing.host.parent_path(), target_mode(existing), &temporary);
    if (descriptor < 0) {
        return stop_with(MESSAGE_FILE_CREATION_ERROR);
    }
    if (existing.status == lookup_status::found && !is_one_of(existing.host, sources)) {
        ::unlink(existing.host.c_str());
    }
    int failure = fill_and_close(descriptor, temporary, sources);
    if (failure == 0 && ::rename(temporary.c_str(), existing.host.c_str()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        ::unlink(temporary.c_str());
        return stop_with(failure == ENOSPC ? MESSAGE_DISK_FULL : MESSAGE_FILE_CREATION_ERROR);
    }
    return copy_outcome::copied;
}

// One source to one target, refusing to copy a file onto itself.
copy_outcome copy_one(const folder_entry& source, const copy_target& target) {
    std::string name = target_name(target, source.name);
    lookup_result existing = look_up_in_folder(target.folder, target.drive, name);
    if (existing.status == lookup_status::found && same_file(existing.host, source.host)) {
        return stop_with(MESSAGE_COPY_ONTO_ITSELF);
    }
    return write_target(target, name, {source.host});
}

// The words before the target: sources joined by '+'.
struct copy_words {
    std::vector<std::string> sources;
    const std::string* target = nullptr;
};

bool split_copy_words(const command_arguments& arguments, copy_words* words) {
    const std::vector<std::string>& all = arguments.words;
    size_t i = 0;
    bool want_source = true;
    for (; i < all.size(); ++i) {
        bool plus = all[i].size() == 1 && all[i][0] == CONCATENATE_CHARACTER;
        if (plus) {
            want_source = true;
        } else if (want_source) {
            words->sources.push_back(all[i]);
            want_source = false;
        } else {
            break;
        }
    }
    if (i < all.size()) {
        words->target = &all[i];
    }
    if (words->sources.empty()) {
        print_line(MESSAGE_REQUIRED_PARAMETER);
        return false;
    }
    if (i + 1 < all.size()) {
        print_line(MESSAGE_TOO_MANY_PARAMETERS + all[i + 1]);
        return false;
    }
    return true;
}

// Every source set, or false after the message for the first that names
// nothing.
bool find_sources(const copy_words& words, std::vector<file_set>* sets) {
    for (const std::string& source : words.sources) {
        file_set set = find_files(source, true);
        const std::string not_found =
            std::string(MESSAGE_FILE_NOT_FOUND) + " - " + upper_ascii(source);
        if (!set_has_files(set, not_found, not_found)) {
            return false;
        }
        sets->push_back(set);
    }
    return true;
}

int copy_each(const file_set& set, const copy_target& target) {
    int copied = 0;
    for (const folder_entry& file : set.files) {
        if (set.names_many) {
            print_line(dos_name_in_set(set, file.name));
        }
        if (copy_one(file, target) == copy_outcome::stop) {
            break;
        }
        ++copied;
    }
    return copied;
}

// Several sources into one file, in order; the target may be one of them
// ("copy a+b a"): it is read before the new text takes its place.
int copy_joined(const std::vector<file_set>& sets, const copy_target& target) {
    std::vector<fs::path> sources;
    std::string first_name;
    for (const file_set& set : sets) {
        for (const folder_entry& file : set.files) {
            print_line(dos_name_in_set(set, file.name));
            sources.push_back(file.host);
            first_name = first_name.empty() ? file.name : first_name;
        }
    }
    std::string name = target_name(target, first_name);
    return write_target(target, name, sources) == copy_outcome::copied ? 1 : 0;
}

}  // namespace

void command_copy(const command_arguments& arguments) {
    copy_words words;
    if (!check_switches(arguments, COPY_SWITCHES) || !split_copy_words(arguments, &words)) {
        return;
    }
    copy_target target;
    std::vector<file_set> sets;
    if (!find_target(words.target, &target) || !find_sources(words, &sets)) {
        print_count(0);
        return;
    }
    // Many files into one file name joins them, as DOS's COPY does.
    bool join = sets.size() > 1 || (sets[0].names_many && target.kind == target_kind::file);
    print_count(join ? copy_joined(sets, target) : copy_each(sets[0], target));
}

}  // namespace pc_host::detail
