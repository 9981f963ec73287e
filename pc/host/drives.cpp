// The drives of the virtual PC: host folders by letter, network letters and
// the current drive (DOS functions 19h, 0Eh and 4408h).
#include "pc/host/drives.h"

#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "pc/host/internal.h"
#include "pc/host/machine.h"
#include "pc/host/settings.h"

namespace pc_host::detail {

namespace {

constexpr size_t DRIVE_COUNT = DRIVE_Z;
constexpr const char* LETTER_SEPARATORS = ":, ";

struct drive_table {
    std::array<std::optional<std::filesystem::path>, DRIVE_COUNT> folders;
    std::array<bool, DRIVE_COUNT> network{};
    uint8_t current = DRIVE_C;
};

drive_table& drives() {
    static drive_table table;
    return table;
}

bool is_drive_number(uint8_t drive) {
    return drive >= DRIVE_A && drive <= DRIVE_Z;
}

// The folder's canonical path, so that confinement checks compare like with
// like; empty when it is not an existing folder.
std::filesystem::path existing_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(folder, error);
    if (error || !std::filesystem::is_directory(canonical, error)) {
        return {};
    }
    return canonical;
}

bool read_drive_folders(std::string* error) {
    for (uint8_t drive = DRIVE_A; drive <= DRIVE_Z; ++drive) {
        std::string name = std::string("PC_DRIVE_") + letter_of_drive(drive);
        std::string value = setting_value(name.c_str());
        if (value.empty()) {
            continue;
        }
        std::filesystem::path folder = existing_folder(value);
        if (folder.empty()) {
            *error = bad_setting_message(name.c_str(), value, "an existing folder");
            return false;
        }
        drives().folders[drive - 1] = folder;
    }
    return true;
}

// Letters, optionally written "E:" and parted by commas or blanks.
bool read_network_drives(std::string* error) {
    std::string value = setting_value("PC_NETWORK_DRIVES");
    for (char letter : value) {
        if (drive_of_letter(letter) == 0 && std::strchr(LETTER_SEPARATORS, letter) == nullptr) {
            *error = bad_setting_message("PC_NETWORK_DRIVES", value, "drive letters A-Z");
            return false;
        }
    }
    set_network_drives(value);
    return true;
}

// "C" or "C:", a drive that exists on this machine.
bool read_current_drive(std::string* error) {
    std::string value = setting_value("PC_CURRENT_DRIVE");
    if (value.empty()) {
        return true;
    }
    bool letter_form = value.size() == 1 || (value.size() == 2 && value[1] == ':');
    uint8_t drive = letter_form ? drive_of_letter(value[0]) : 0;
    if (drive == 0 || !drive_exists(drive)) {
        *error = bad_setting_message("PC_CURRENT_DRIVE", value, "the letter of a mapped drive");
        return false;
    }
    drives().current = drive;
    return true;
}

}  // namespace

uint8_t drive_of_letter(char letter) {
    if (letter >= 'a' && letter <= 'z') {
        letter = static_cast<char>(letter - 'a' + 'A');
    }
    if (letter < 'A' || letter > 'Z') {
        return 0;
    }
    return static_cast<uint8_t>(letter - 'A' + DRIVE_A);
}

char letter_of_drive(uint8_t drive) {
    return static_cast<char>('A' + drive - DRIVE_A);
}

const std::filesystem::path* drive_folder(uint8_t drive) {
    if (!is_drive_number(drive) || !drives().folders[drive - 1]) {
        return nullptr;
    }
    return &*drives().folders[drive - 1];
}

bool drive_exists(uint8_t drive) {
    return drive_folder(drive) != nullptr ||
           (is_drive_number(drive) && drives().network[drive - 1]);
}

void reset_drives() {
    drives() = drive_table{};
    reset_files();
    reset_directory_searches();
}

bool configure_drives_from_environment(std::string* error) {
    return read_drive_folders(error) && read_network_drives(error) && read_current_drive(error);
}

}  // namespace pc_host::detail

namespace pc_host {

void map_drive(char letter, const std::filesystem::path& folder) {
    uint8_t drive = detail::drive_of_letter(letter);
    std::filesystem::path canonical = detail::existing_folder(folder);
    if (drive == 0 || canonical.empty()) {
        throw std::invalid_argument("map_drive: not a drive letter or not an existing folder: " +
                                    folder.string());
    }
    detail::drives().folders[drive - 1] = canonical;
}

void set_network_drives(const std::string& letters) {
    detail::drives().network.fill(false);
    for (char letter : letters) {
        uint8_t drive = detail::drive_of_letter(letter);
        if (drive != 0) {
            detail::drives().network[drive - 1] = true;
        }
    }
}

void set_current_drive(uint8_t drive) {
    if (detail::is_drive_number(drive)) {
        detail::drives().current = drive;
    }
}

}  // namespace pc_host

namespace pc {

uint8_t current_drive() {
    return pc_host::detail::drives().current;
}

// DOS leaves the current drive alone when the letter names no drive.
void select_drive(uint8_t drive) {
    if (pc_host::detail::drive_exists(drive)) {
        pc_host::detail::drives().current = drive;
    }
}

uint16_t drive_is_removable(uint8_t drive, bool* removable) {
    using namespace pc_host::detail;
    if (drive == DEFAULT_DRIVE) {
        drive = drives().current;
    }
    if (drive_folder(drive) == nullptr || drives().network[drive - 1]) {
        return DOS_ERROR_INVALID_DRIVE;
    }
    *removable = drive == DRIVE_A || drive == DRIVE_B;
    return DOS_OK;
}

}  // namespace pc
