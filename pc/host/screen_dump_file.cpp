// The screen dump file of a real run.
#include "pc/host/screen_dump_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "pc/host/machine.h"
#include "pc/host/settings.h"

namespace pc_host::detail {

namespace {

std::filesystem::path dump_file;

}  // namespace

void reset_screen_dump_file() {
    dump_file.clear();
}

bool configure_screen_dump_from_environment(std::string* error) {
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
    out << screen_dump();
    out.close();
    if (!out) {
        *error = "PC_SCREEN_DUMP: cannot write \"" + dump_file.string() + "\"";
        return false;
    }
    return true;
}

}  // namespace pc_host::detail
