// The power cut of the virtual PC: PC_CUT_BEFORE_CHANGE=N ends the program
// before its Nth change on a drive, as a machine switched off there would,
// so a test can look at what an interrupted run leaves on disk.
#pragma once

#include <string>

namespace pc_host::detail {

// The exit status of a run that was cut.
constexpr int CUT_EXIT_CODE = 99;

void reset_power_cut();  // no cut
bool configure_power_cut_from_environment(std::string* error);

// Called before every change of a drive the program makes: a file created
// or emptied, a write of a file, a command handed to the interpreter (but
// cls). At the set change the process ends at once: no buffer is written,
// no file closed by DOS, the terminal left as it is.
void before_change();

}  // namespace pc_host::detail
