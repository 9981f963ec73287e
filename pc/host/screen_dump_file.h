// PC_SCREEN_DUMP: the file that receives the final screen of a real run,
// or with PC_SCREEN_DUMP_AT_KEY=N the screen as it stood when the program
// asked for its Nth key (a picture of a prompt, taken while it waits).
#pragma once

#include <string>

namespace pc_host::detail {

void reset_screen_dump_file();  // none
// The folder of the file must exist and the name must not be a folder, so a
// wrong path is reported before the program runs, not lost at its end.
bool configure_screen_dump_from_environment(std::string* error);
// The program asks for a key (DOS 08h): the asked-for screen is kept when
// this is the key that PC_SCREEN_DUMP_AT_KEY names.
void note_key_request();
// Writes the kept screen, else screen_dump(), to the file, if one is set;
// false with a message when it cannot be written.
bool write_screen_dump_file(std::string* error);

}  // namespace pc_host::detail
