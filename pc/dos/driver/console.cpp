// The driver's standard output. A driver has no file handles: what it
// prints goes to the console through DOS's character function, which DOS
// allows only while it initialises the driver (INIT prints its one line
// that way; no request prints anything).
#include "pc/pc.h"

namespace pc {

void write_stdout(const char* data, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        dos_direct_output(static_cast<uint8_t>(data[i]));
    }
}

}  // namespace pc
