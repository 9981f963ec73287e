// The screen dump file of a real run.
#include "pc/host/screen_dump_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "pc/host/machine.h"
#include "pc/host/settings.h"

namespace pc_host::detail {

namespace {

constexpr unsigned MOST_KEYS_COUNTED = 65535;

std::filesystem::path dump_file;
unsigned dump_at_key = 0;  // 0: the final screen
unsigned keys_asked = 0;
std::string kept_dump;  // the screen at key dump_at_key, once asked

bool configure_dump_at_key(std::string* error) {
    const std::string value = setting_value("PC_SCREEN_DUMP_AT_KEY");
    if (value.empty()) {
        return true;
    }
    if (!parse_count_setting(value, MOST_KEYS_COUNTED, &dump_at_key) || dump_at_key == 0) {
        *error = bad_setting_message("PC_SCREEN_DUMP_AT_KEY", value,
                                     "a key number from 1 to " + std::to_string(MOST_KEYS_COUNTED));
        return false;
    }
    return true;
}

}  // namespace

void reset_screen_dump_file() {
    dump_file.clear();
    dump_at_key = 0;
    keys_asked = 0;
    kept_dump.clear();
}

void note_key_request() {
    if (dump_at_key != 0 && ++keys_asked == dump_at_key) {
        kept_dump = screen_dump();
    }
}

bool configure_screen_dump_from_environment(std::string* error) {
    if (!configure_dump_at_key(error)) {
        return false;
    }
    const std::string value = setting_value("PC_SCREEN_DUMP");
    if (value.empty()) {
        return true;
    }
    const std::filesystem::path file = value;
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code failed;
    if (!std::filesystem::is_directory(folder, failed) ||
        std::filesystem::is_directory(file, failed)) {
        *error = bad_setting_message("PC_SCREEN_DUMP", value, "a file name in an existing folder");
        return false;
    }
    dump_file = file;
    return true;
}

bool write_screen_dump_file(std::string* error) {
    if (dump_file.empty()) {
        return true;
    }
    std::ofstream out(dump_file, std::ios::binary | std::ios::trunc);
    out << (kept_dump.empty() ? screen_dump() : kept_dump);
    out.close();
    if (!out) {
        *error = "PC_SCREEN_DUMP: cannot write \"" + dump_file.string() + "\"";
        return false;
    }
    return true;
}

}  // namespace pc_host::detail
