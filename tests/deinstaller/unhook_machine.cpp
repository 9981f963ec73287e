// The test machine of unhook's tests.
#include "unhook_machine.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "deinstaller/main.h"
#include "startup/startup_names.h"

namespace unhook_test {

void unhook_machine::fresh_machine() {
    TearDown();
    char folder[] = "/tmp/unhook-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    drive_c = folder;
    pc_host::reset_machine();
    startup::use_default_names();
    pc_host::map_drive('C', drive_c);
    pc_host::set_current_drive(3);
    pc_host::set_clock(TEST_DATE, {10, 0, 0, 0});
    pc_host::set_virtual_clock(10);
}

void unhook_machine::TearDown() {
    pc_host::reset_machine();
    startup::use_default_names();
    if (!drive_c.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(drive_c, ignored);
        drive_c.clear();
    }
}

std::filesystem::path unhook_machine::host_path(const std::string& name) {
    const std::filesystem::path found = pc_host::host_path_of("C:\\" + name);
    return found.empty() ? drive_c / name : found;
}

void unhook_machine::write_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(drive_c / name, std::ios::binary);
    out << bytes;
}

std::string unhook_machine::read_file(const std::string& name) {
    std::ifstream in(host_path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool unhook_machine::file_exists(const std::string& name) {
    return std::filesystem::exists(host_path(name));
}

void unhook_machine::make_read_only(const std::string& name) {
    chmod(host_path(name).c_str(), S_IRUSR | S_IRGRP | S_IROTH);
}

pc_host::run_result unhook_machine::run_unhook(const std::string& keys) {
    pc_host::queue_keys(keys);
    return pc_host::run_guarded(unhook::main);
}

std::string row_text(int row) {
    std::string text = pc_host::screen_row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool cells_have_attribute(int row, int column, size_t count, uint8_t attribute) {
    for (size_t i = 0; i < count; ++i) {
        if (pc_host::screen_cell(row, column + static_cast<int>(i)).attribute != attribute) {
            return false;
        }
    }
    return true;
}

std::string disabled_autoexec_line(const std::string& line) {
    return std::string("Rem * By Torv ") + DATE_STAMP + " *\r\nRem " + line;
}

std::string disabled_config_line(const std::string& line) {
    return std::string("Rem * By Torv") + DATE_STAMP + " *\r\nRem " + line;
}

std::vector<std::string> commands() {
    return pc_host::command_log();
}

}  // namespace unhook_test
