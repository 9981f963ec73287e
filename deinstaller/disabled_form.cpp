// The dated remark line and the line behind "Rem ".
#include "deinstaller/disabled_form.h"

#include "console/text.h"

namespace unhook {

namespace {

size_t append(char* out, size_t used, const char* data, size_t length) {
    console::copy_bytes(out + used, data, length);
    return used + length;
}

}  // namespace

size_t make_disabled_form(const char* head, const char* line, size_t length, char* out) {
    char stamp[console::DATE_STAMP_SIZE];
    console::make_date_stamp(stamp);
    size_t used = append(out, 0, head, console::text_length(head));
    used = append(out, used, stamp, console::text_length(stamp));
    used = append(out, used, REMARK_TAIL, REMARK_TAIL_LENGTH);
    used = append(out, used, REM_PREFIX, REM_PREFIX_LENGTH);
    return append(out, used, line, length);
}

}  // namespace unhook
