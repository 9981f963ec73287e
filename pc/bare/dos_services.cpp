// The DOS services of the bare test kernel. The kernel has no keyboard, no
// drives, no command interpreter and no CD-ROM extension; each service
// answers the way DOS answers when the thing is missing.
#include "pc/bare/internal.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t BOOT_DRIVE = 3;  // C:
constexpr uint8_t KEY_ESCAPE = 27;
constexpr int32_t HANDLE_CALL_FAILED = -1;

constexpr pc::file_result NO_FILE = {-1, pc::DOS_ERROR_PATH_NOT_FOUND};

}  // namespace

namespace pc {

// No keyboard: as with redirected input that is used up, a read gives Esc,
// so a flow waiting for a key always ends.
uint8_t dos_read_key() {
    return KEY_ESCAPE;
}
bool dos_key_waiting() {
    return false;
}

uint8_t current_drive() {
    return BOOT_DRIVE;
}
void select_drive(uint8_t) {}
uint16_t drive_is_removable(uint8_t, bool*) {
    return DOS_ERROR_INVALID_DRIVE;
}

file_result file_open(const char*, open_access) {
    return NO_FILE;
}
file_result file_create(const char*) {
    return NO_FILE;
}
file_result file_create_new(const char*) {
    return NO_FILE;
}
int32_t file_read(int16_t, void*, uint16_t) {
    return HANDLE_CALL_FAILED;
}
int32_t file_write(int16_t, const void*, uint16_t) {
    return HANDLE_CALL_FAILED;
}
uint16_t file_close(int16_t) {
    return DOS_ERROR_INVALID_HANDLE;
}
int16_t file_attributes(const char*) {
    return -1;
}

uint16_t find_first_file(const char*, directory_search*) {
    return DOS_ERROR_PATH_NOT_FOUND;
}
uint16_t find_next_file(directory_search*) {
    return DOS_ERROR_NO_MORE_FILES;
}

void run_interpreter(const char* command_line) {
    pc_bare::detail::debug_text("no command interpreter for: ");
    pc_bare::detail::debug_text(command_line);
    pc_bare::detail::debug_text("\n");
}

uint16_t cdrom_extension_drive_count() {
    return 0;
}

}  // namespace pc
