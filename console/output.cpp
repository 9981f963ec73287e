// Flowing text through standard output, as the C runtime's text-mode stdout
// writes it: every "\n" as CR LF, every other byte as it is.
#include "console/output.h"

#include "console/text.h"
#include "pc/pc.h"

namespace console {

namespace {

constexpr size_t TRANSLATION_SIZE = 128;

void write_translated(void*, const char* data, size_t length) {
    char translated[TRANSLATION_SIZE];
    while (length != 0) {
        size_t produced = 0;
        const size_t taken =
            expand_line_ends(data, length, translated, TRANSLATION_SIZE, &produced);
        pc::write_stdout(translated, produced);
        data += taken;
        length -= taken;
    }
}

}  // namespace

void print(const char* text) {
    write_translated(nullptr, text, text_length(text));
}

void print_bytes(const char* data, size_t length) {
    write_translated(nullptr, data, length);
}

void print_formatted(const char* format, const format_arg* args, size_t arg_count) {
    format_to(format_sink{write_translated, nullptr}, format, args, arg_count);
}

}  // namespace console
