// Read-only looks at files.
#include "installer/file_checks.h"

#include "pc/pc.h"

namespace zkinst {

int16_t open_for_reading(const char* dos_path) {
    const pc::file_result opened = pc::file_open(dos_path, pc::open_access::read);
    return opened.error == pc::DOS_OK ? opened.handle : NO_HANDLE;
}

bool file_exists(const char* dos_path) {
    const int16_t handle = open_for_reading(dos_path);
    if (handle == NO_HANDLE) {
        return false;
    }
    pc::file_close(handle);
    return true;
}

}  // namespace zkinst
