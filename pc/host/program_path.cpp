// The DOS path a program is started as.
#include "pc/host/program_path.h"

#include <system_error>

#include "pc/host/machine.h"
#include "pc/host/settings.h"

namespace pc_host::detail {

namespace {

constexpr char DOS_SEPARATOR = '\\';
constexpr char FIRST_PRINTABLE = 0x21;  // a DOS path holds no blanks
constexpr char LAST_PRINTABLE = 0x7E;

std::string configured_path;

char upper_ascii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
}

std::string upper_ascii(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        c = upper_ascii(c);
    }
    return result;
}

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
                            char letter) {
    const std::filesystem::path relative = file.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") {
        return std::string();
    }
    std::string dos_path{upper_ascii(letter), ':'};
    for (const std::filesystem::path& part : relative) {
        if (part == ".") {
            continue;
        }
        dos_path += DOS_SEPARATOR;
        dos_path += upper_ascii(part.string());
    }
    return dos_path;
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
        *error = bad_setting_message(
            "PC_PROGRAM_PATH", value,
            "a DOS path of at most 127 printable characters, such as A:\\ZKINST.COM");
        return false;
    }
    configured_path = value;
    return true;
}

std::string dos_path_of_executable(const std::filesystem::path& executable) {
    const std::filesystem::path file = canonical_or_empty(executable);
    if (!file.empty()) {
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const std::filesystem::path root = host_path_of(std::string{letter, ':', '\\'});
            if (root.empty()) {
                continue;
            }
            const std::string dos_path = dos_path_inside(file, canonical_or_empty(root), letter);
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
