// A built program run as its own process on a machine of host folders,
// switched off before its Nth change on disk (PC_CUT_BEFORE_CHANGE), for
// the tables of cut points of zkinst and unhook.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace power_cut_test {

// The exit status of a run the machine cut (pc/host/power_cut.h).
constexpr int CUT_EXIT_CODE = 99;
constexpr unsigned NO_CUT = 0;

struct program_machine {
    std::string program;  // the host executable
    std::filesystem::path drive_c;
    std::filesystem::path drive_a;  // empty: no A:
    std::string program_path;       // argv[0] as DOS gives it
    std::filesystem::path work;     // keys and output go here
    std::string dos;                // PC_DOS; empty: the virtual PC's default
};

inline std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// Runs the program with the keys on its standard input and a fixed date;
// returns its exit status.
inline int run_program(const program_machine& machine, const std::string& keys, unsigned cut) {
    const std::filesystem::path keys_file = machine.work / "keys";
    std::ofstream(keys_file, std::ios::binary) << keys;
    std::string command =
        "env -i PATH=/usr/bin:/bin PC_DATE=1996-12-25 PC_TIME=10:30:00 "
        "PC_STDOUT=redirect PC_CURRENT_DRIVE=C PC_DRIVE_C=" +
        quoted(machine.drive_c.string());
    if (!machine.drive_a.empty()) {
        command += " PC_DRIVE_A=" + quoted(machine.drive_a.string());
    }
    command += " PC_PROGRAM_PATH=" + quoted(machine.program_path);
    if (!machine.dos.empty()) {
        command += " PC_DOS=" + machine.dos;
    }
    if (cut != NO_CUT) {
        command += " PC_CUT_BEFORE_CHANGE=" + std::to_string(cut);
    }
    command += " " + quoted(machine.program) + " < " + quoted(keys_file.string()) + " > " +
               quoted((machine.work / "stdout").string()) + " 2> " +
               quoted((machine.work / "stderr").string());
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace power_cut_test
