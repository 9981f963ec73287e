// What the parts of the host virtual PC ask of one another. Not for the
// programs and not for the tests (they use pc/pc.h and pc/host/machine.h).
#pragma once

#include <cstddef>
#include <string>

namespace pc_host::detail {

// Each part puts its own state back to that of a fresh machine; called by
// reset_machine().
void reset_console();              // screen, cursor, stdout, keys, clock, extension, program path
void reset_drives();               // drives, network drives, current drive, handles, disk faults
void reset_interpreter();          // COMSPEC, command log
void reset_ide();                  // IDE channels, interrupt controller, vectors
void reset_conventional_memory();  // every byte 0

// Each part reads its own PC_* settings; called by configure_from_environment().
// Return false with a one-line message for a malformed setting.
bool configure_drives_from_environment(std::string* error);
bool configure_interpreter_from_environment(std::string* error);
bool configure_ide_from_environment(std::string* error);

// True when the program's standard output flows onto the virtual screen.
bool stdout_is_screen();
// What "cls" does to the screen: blank every cell in attribute 7, cursor home.
void clear_screen();

}  // namespace pc_host::detail
