// The prefix test over a table of words.
#include "startup/line_prefix.h"

namespace startup {

bool begins_with_any(const char* line, size_t length, const console::pattern* prefixes,
                     uint8_t count) {
    for (uint8_t index = 0; index < count; ++index) {
        if (console::begins_with(line, length, prefixes[index].text, prefixes[index].length)) {
            return true;
        }
    }
    return false;
}

}  // namespace startup
