// The end of a program.
#include "console/process_end.h"

#include "console/text_file.h"
#include "pc/pc.h"

namespace console {

void end_process(uint8_t exit_code) {
    release_open_text_files();
    pc::end_process(exit_code);
}

}  // namespace console
