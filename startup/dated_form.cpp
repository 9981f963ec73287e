// The dated remark line and the disabled line, written in order into one
// buffer.
#include "startup/dated_form.h"

#include "console/text.h"

namespace startup {

namespace {

size_t append(char* out, size_t used, const char* data, size_t length) {
    console::copy_bytes(out + used, data, length);
    return used + length;
}

}  // namespace

size_t make_dated_form(const char* head, const char* tail, const char* line, size_t length,
                       char* out) {
    char stamp[console::DATE_STAMP_SIZE];
    console::make_date_stamp(stamp);
    size_t used = append(out, 0, head, console::text_length(head));
    used = append(out, used, stamp, console::text_length(stamp));
    used = append(out, used, tail, console::text_length(tail));
    return append(out, used, line, length);
}

}  // namespace startup
