// The DOS path a program is started as: argv[0] under DOS.
#pragma once

#include <filesystem>
#include <string>

namespace pc_host::detail {

constexpr size_t LONGEST_DOS_PATH = 127;  // what fits a DOS command tail

void reset_program_path();  // derived
// PC_PROGRAM_PATH: a DOS path of printable characters; a drive, when given,
// is a letter A-Z and a colon.
bool configure_program_path_from_environment(std::string* error);

// The path set by set_program_path or PC_PROGRAM_PATH, else derived from
// the host executable.
std::string program_path_for_run();

// Where the host executable lies, for the derived path: inside a mapped
// drive's folder it is that drive's DOS path in upper case ("C:\BIN\ZKINST"),
// elsewhere its file name in upper case with no drive ("ZKINST").
std::string dos_path_of_executable(const std::filesystem::path& executable);

}  // namespace pc_host::detail
