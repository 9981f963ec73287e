// The looks at files: an open closed at once, or the attributes.
#include "startup/file_presence.h"

#include <cstdint>

#include "pc/pc.h"

namespace startup {

namespace {

// The DOS error of opening the file that way; an opened file is closed again.
uint16_t open_error(const char* dos_path, pc::open_access access) {
    const pc::file_result opened = pc::file_open(dos_path, access);
    if (opened.error == pc::DOS_OK) {
        pc::file_close(opened.handle);
    }
    return opened.error;
}

}  // namespace

bool opens_for_reading(const char* dos_path) {
    return open_error(dos_path, pc::open_access::read) == pc::DOS_OK;
}

bool opens_for_update(const char* dos_path) {
    return open_error(dos_path, pc::open_access::read_write) == pc::DOS_OK;
}

bool file_missing(const char* dos_path) {
    return open_error(dos_path, pc::open_access::read) == pc::DOS_ERROR_FILE_NOT_FOUND;
}

bool name_taken(const char* dos_path) {
    return pc::file_attributes(dos_path) >= 0;
}

}  // namespace startup
