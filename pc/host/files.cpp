// File handles of the virtual PC (DOS functions 3Ch, 3Dh, 3Eh, 3Fh, 40h,
// 4202h, 4300h, 5Bh) on the host folders of the drives.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <limits>
#include <optional>

#include "pc/host/dos_path.h"
#include "pc/host/drives.h"
#include "pc/host/machine.h"
#include "pc/host/power_cut.h"
#include "pc/pc.h"

namespace pc_host::detail {

namespace {

// A process's handle table holds 20 entries, as DOS's does; 0-4 are the
// standard devices, so the program's own files get 5 to 19.
constexpr int HANDLE_TABLE_SIZE = 20;
constexpr int FIRST_FILE_HANDLE = 5;
constexpr int NEVER_FAIL = -1;
constexpr mode_t NEW_FILE_MODE = 0666;  // less the umask
constexpr uint16_t DOS_ERROR_INVALID_ACCESS = 0x0C;

struct open_file {
    int descriptor;
    pc::open_access access;
};

struct file_state {
    std::array<std::optional<open_file>, HANDLE_TABLE_SIZE> handles;
    int writes_left = NEVER_FAIL;
    int write_calls = 0;
    int reads_left = NEVER_FAIL;
};

file_state& files() {
    static file_state state;
    return state;
}

int free_handle() {
    for (int handle = FIRST_FILE_HANDLE; handle < HANDLE_TABLE_SIZE; ++handle) {
        if (!files().handles[handle]) {
            return handle;
        }
    }
    return -1;
}

open_file* file_of(int16_t handle) {
    if (handle < FIRST_FILE_HANDLE || handle >= HANDLE_TABLE_SIZE || !files().handles[handle]) {
        return nullptr;
    }
    return &*files().handles[handle];
}

pc::file_result failed(uint16_t error) {
    return pc::file_result{-1, error};
}

uint16_t error_of_host(int host_error) {
    switch (host_error) {
        case ENOENT:
            return pc::DOS_ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return pc::DOS_ERROR_PATH_NOT_FOUND;
        case EMFILE:
        case ENFILE:
            return pc::DOS_ERROR_TOO_MANY_OPEN_FILES;
        case EEXIST:
            return pc::DOS_ERROR_FILE_EXISTS;
        default:
            return pc::DOS_ERROR_ACCESS_DENIED;
    }
}

// What a failed lookup means to a service that wants an existing file
// (missing_error) or makes a new one.
uint16_t lookup_error(lookup_status status, uint16_t bad_name_error) {
    switch (status) {
        case lookup_status::invalid_drive:
            return pc::DOS_ERROR_INVALID_DRIVE;
        case lookup_status::bad_name:
            return bad_name_error;
        case lookup_status::missing:
            return pc::DOS_ERROR_FILE_NOT_FOUND;
        case lookup_status::ambiguous:
            return pc::DOS_ERROR_ACCESS_DENIED;
        default:
            return pc::DOS_ERROR_PATH_NOT_FOUND;
    }
}

pc::file_result open_host(int handle, const lookup_result& entry, int flags,
                          pc::open_access access) {
    int descriptor = ::open(entry.host.c_str(), flags | O_CLOEXEC | O_NOCTTY, NEW_FILE_MODE);
    if (descriptor < 0) {
        return failed(error_of_host(errno));
    }
    files().handles[handle] = open_file{descriptor, access};
    return pc::file_result{static_cast<int16_t>(handle), pc::DOS_OK};
}

// Checks an existing entry that is to be opened: a plain file, and
// writable when writing is asked for.
uint16_t check_existing(const lookup_result& entry, bool for_writing) {
    struct stat status;
    if (entry.is_directory || ::stat(entry.host.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        return pc::DOS_ERROR_ACCESS_DENIED;
    }
    if (for_writing && host_file_is_read_only(entry.host)) {
        return pc::DOS_ERROR_ACCESS_DENIED;
    }
    return pc::DOS_OK;
}

int open_flags(pc::open_access access) {
    switch (access) {
        case pc::open_access::read:
            return O_RDONLY;
        case pc::open_access::write:
            return O_WRONLY;
        default:
            return O_RDWR;
    }
}

// Creates the file (create_new: only when it does not exist yet) or
// empties the existing one.
pc::file_result create_file(const char* dos_path, bool create_new) {
    int handle = free_handle();
    if (handle < 0) {
        return failed(pc::DOS_ERROR_TOO_MANY_OPEN_FILES);
    }
    lookup_result entry = look_up(dos_path == nullptr ? "" : dos_path);
    if (entry.status == lookup_status::found) {
        if (create_new) {
            return failed(pc::DOS_ERROR_FILE_EXISTS);
        }
        uint16_t error = check_existing(entry, true);
        if (error != pc::DOS_OK) {
            return failed(error);
        }
        before_change();
        return open_host(handle, entry, O_RDWR | O_TRUNC, pc::open_access::read_write);
    }
    if (entry.status != lookup_status::missing) {
        return failed(lookup_error(entry.status, pc::DOS_ERROR_ACCESS_DENIED));
    }
    before_change();
    return open_host(handle, entry, O_RDWR | O_CREAT | O_EXCL, pc::open_access::read_write);
}

bool can_read(const open_file& file) {
    return file.access != pc::open_access::write;
}
bool can_write(const open_file& file) {
    return file.access != pc::open_access::read;
}

// A write of zero bytes sets the file's length to the file pointer, as
// DOS's function 40h does.
int32_t truncate_at_pointer(int descriptor) {
    off_t position = ::lseek(descriptor, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(descriptor, position) != 0) {
        return -1;
    }
    return 0;
}

int32_t write_all(int descriptor, const uint8_t* data, uint16_t length) {
    uint16_t done = 0;
    while (done < length) {
        ssize_t written = ::write(descriptor, data + done, length - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A full host disk is a short count, as on DOS; other faults
            // are errors unless something was written already.
            return (done > 0 || errno == ENOSPC) ? done : -1;
        }
        done = static_cast<uint16_t>(done + written);
    }
    return done;
}

}  // namespace

void reset_files() {
    for (auto& file : files().handles) {
        if (file) {
            ::close(file->descriptor);
            file.reset();
        }
    }
    files().writes_left = NEVER_FAIL;
    files().write_calls = 0;
    files().reads_left = NEVER_FAIL;
}

}  // namespace pc_host::detail

namespace pc_host {

void fail_writes_after(int count) {
    detail::files().writes_left = count < 0 ? detail::NEVER_FAIL : count;
}

int write_call_count() {
    return detail::files().write_calls;
}

void fail_reads_after(int count) {
    detail::files().reads_left = count < 0 ? detail::NEVER_FAIL : count;
}

int open_handle_count() {
    int count = 0;
    for (const auto& file : detail::files().handles) {
        count += file ? 1 : 0;
    }
    return count;
}

}  // namespace pc_host

namespace pc {

using namespace pc_host::detail;

file_result file_open(const char* dos_path, open_access access) {
    if (access != open_access::read && access != open_access::write &&
        access != open_access::read_write) {
        return failed(DOS_ERROR_INVALID_ACCESS);
    }
    int handle = free_handle();
    if (handle < 0) {
        return failed(DOS_ERROR_TOO_MANY_OPEN_FILES);
    }
    lookup_result entry = look_up(dos_path == nullptr ? "" : dos_path);
    if (entry.status != lookup_status::found) {
        return failed(lookup_error(entry.status, DOS_ERROR_FILE_NOT_FOUND));
    }
    uint16_t error = check_existing(entry, access != open_access::read);
    if (error != DOS_OK) {
        return failed(error);
    }
    return open_host(handle, entry, open_flags(access), access);
}

file_result file_create(const char* dos_path) {
    return create_file(dos_path, false);
}

file_result file_create_new(const char* dos_path) {
    return create_file(dos_path, true);
}

int32_t file_read(int16_t handle, void* buffer, uint16_t length) {
    open_file* file = file_of(handle);
    if (file == nullptr || !can_read(*file)) {
        return -1;
    }
    if (files().reads_left == 0) {
        return -1;  // a damaged sector: DOS reports the read as failed
    }
    if (files().reads_left > 0) {
        --files().reads_left;
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint16_t done = 0;
    while (done < length) {
        ssize_t count = ::read(file->descriptor, bytes + done, length - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return done > 0 ? done : -1;
        }
        if (count == 0) {
            break;
        }
        done = static_cast<uint16_t>(done + count);
    }
    return done;
}

int32_t file_write(int16_t handle, const void* data, uint16_t length) {
    ++files().write_calls;
    open_file* file = file_of(handle);
    if (file == nullptr || !can_write(*file)) {
        return -1;
    }
    if (length != 0) {
        pc_host::detail::before_change();
    }
    if (files().writes_left == 0) {
        return 0;  // the disk is full: nothing is stored
    }
    int32_t written = length == 0
                          ? truncate_at_pointer(file->descriptor)
                          : write_all(file->descriptor, static_cast<const uint8_t*>(data), length);
    if (written >= 0 && files().writes_left > 0) {
        --files().writes_left;
    }
    return written;
}

uint16_t file_close(int16_t handle) {
    open_file* file = file_of(handle);
    if (file == nullptr) {
        return DOS_ERROR_INVALID_HANDLE;
    }
    ::close(file->descriptor);
    files().handles[handle].reset();
    return DOS_OK;
}

int16_t file_attributes(const char* dos_path) {
    lookup_result entry = look_up(dos_path == nullptr ? "" : dos_path);
    struct stat status;
    if (entry.status != lookup_status::found || ::stat(entry.host.c_str(), &status) != 0) {
        return -1;
    }
    if (S_ISDIR(status.st_mode)) {
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    return host_file_is_read_only(entry.host) ? FILE_ATTRIBUTE_READ_ONLY : 0;
}

}  // namespace pc
