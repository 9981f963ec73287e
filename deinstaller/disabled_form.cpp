// The dated remark line and the line behind "Rem ".
#include "deinstaller/disabled_form.h"

namespace unhook {

size_t make_disabled_form(const char* head, const char* line, size_t length, char* out) {
    return startup::make_dated_form(head, DISABLED_TAIL, line, length, out);
}

}  // namespace unhook
