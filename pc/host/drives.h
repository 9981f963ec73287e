// The drive table of the virtual PC: which letters are host folders, which
// answer as network drives, and which one is current. Private to pc/host.
#pragma once

#include <cstdint>
#include <filesystem>

namespace pc_host::detail {

constexpr uint8_t DRIVE_A = 1;
constexpr uint8_t DRIVE_B = 2;
constexpr uint8_t DRIVE_C = 3;
constexpr uint8_t DRIVE_Z = 26;
constexpr uint8_t DEFAULT_DRIVE = 0;  // in a drive argument: the current drive

// The drive number of a letter (A-Z, either case), 0 when it is none.
uint8_t drive_of_letter(char letter);
char letter_of_drive(uint8_t drive);

// The canonical host folder of a mapped drive; nullptr when the drive (1-26)
// is not mapped.
const std::filesystem::path* drive_folder(uint8_t drive);
// A drive DOS knows: mapped to a folder or named as a network drive.
bool drive_exists(uint8_t drive);

// Closes every handle and forgets the disk faults (part of reset_drives).
void reset_files();
// Forgets the directory searches under way (pc::find_first_file).
void reset_directory_searches();

}  // namespace pc_host::detail
