// The DOS path a program is started as.
#include "pc/host/program_path.h"

#include <system_error>
#include <vector>

#include "pc/host/dos_name.h"
#include "pc/host/dos_path.h"
#include "pc/host/machine.h"
#include "pc/host/settings.h"

namespace pc_host::detail {

namespace {

constexpr char FIRST_PRINTABLE = 0x21;  // a DOS path holds no blanks
constexpr char LAST_PRINTABLE = 0x7E;
constexpr uint8_t FIRST_DRIVE = 1;  // A:
constexpr uint8_t LAST_DRIVE = 26;  // Z:

std::string configured_path;

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_valid_program_path(const std::string& path) {
    if (path.size() > LONGEST_DOS_PATH) {
        return false;
    }
    for (char c : path) {
        if (c < FIRST_PRINTABLE || c > LAST_PRINTABLE) {
            return false;
        }
    }
    const size_t colon = path.find(':');
    if (colon == std::string::npos) {
        return true;
    }
    return colon == 1 && is_letter(path[0]);
}

std::filesystem::path canonical_or_empty(const std::filesystem::path& path) {
    std::error_code failed;
    std::filesystem::path result = std::filesystem::weakly_canonical(path, failed);
    return failed ? std::filesystem::path() : result;
}

// The DOS path of `file` relative to a drive root, or empty when it lies
// outside that root.
std::string dos_path_inside(const std::filesystem::path& file, const std::filesystem::path& root,
                            uint8_t drive) {
    const std::filesystem::path relative = file.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") {
        return std::string();
    }
    std::vector<std::string> components;
    for (const std::filesystem::path& part : relative) {
        if (part != ".") {
            components.push_back(part.string());
        }
    }
    return dos_path_text(drive, components);
}

std::filesystem::path this_executable() {
    std::error_code failed;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::filesystem::path() : path;
}

}  // namespace

void reset_program_path() {
    configured_path.clear();
}

bool configure_program_path_from_environment(std::string* error) {
    const std::string value = setting_value("PC_PROGRAM_PATH");
    if (value.empty()) {
        return true;
    }
    if (!is_valid_program_path(value)) {
        *error = bad_setting_message("PC_PROGRAM_PATH", value,
                                     "a DOS path of at most " + std::to_string(LONGEST_DOS_PATH) +
                                         " printable characters, such as A:\\ZKINST.COM");
        return false;
    }
    configured_path = value;
    return true;
}

std::string dos_path_of_executable(const std::filesystem::path& executable) {
    const std::filesystem::path file = canonical_or_empty(executable);
    if (!file.empty()) {
        for (uint8_t drive = FIRST_DRIVE; drive <= LAST_DRIVE; ++drive) {
            const char letter = static_cast<char>('A' + drive - FIRST_DRIVE);
            const std::filesystem::path root = host_path_of(std::string{letter, ':', '\\'});
            if (root.empty()) {
                continue;
            }
            const std::string dos_path = dos_path_inside(file, canonical_or_empty(root), drive);
            if (!dos_path.empty()) {
                return dos_path;
            }
        }
    }
    return upper_ascii(executable.filename().string());
}

std::string program_path_for_run() {
    if (!configured_path.empty()) {
        return configured_path;
    }
    return dos_path_of_executable(this_executable());
}

}  // namespace pc_host::detail

namespace pc_host {

void set_program_path(const std::string& dos_path) {
    detail::configured_path = dos_path;
}

}  // namespace pc_host
