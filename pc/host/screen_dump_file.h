// PC_SCREEN_DUMP: the file that receives the final screen of a real run.
#pragma once

#include <string>

namespace pc_host::detail {

void reset_screen_dump_file();  // none
// The folder of the file must exist and the name must not be a folder, so a
// wrong path is reported before the program runs, not lost at its end.
bool configure_screen_dump_from_environment(std::string* error);
// Writes screen_dump() to the file, if one is set; false with a message
// when it cannot be written.
bool write_screen_dump_file(std::string* error);

}  // namespace pc_host::detail
