// Selecting the drive of the program's own path.
#include "installer/own_drive.h"

#include <cstddef>
#include <cstdint>

#include "console/keyboard.h"
#include "console/text.h"
#include "installer/drive_numbers.h"
#include "pc/pc.h"

namespace zkinst {

namespace {

constexpr char DRIVE_SEPARATOR = ':';

void select_drive_letter(char letter) {
    const uint8_t upper = console::to_upper_ascii(static_cast<uint8_t>(letter));
    const int drive = static_cast<int>(upper) - DRIVE_LETTER_BASE;
    if (drive >= FIRST_DRIVE && drive <= LAST_DRIVE) {
        pc::select_drive(static_cast<uint8_t>(drive));
    }
}

}  // namespace

void select_own_drive(const char* program_path) {
    if (program_path == nullptr) {
        return;
    }
    // The first character is never looked at: a colon there has no letter
    // before it.
    for (size_t position = console::text_length(program_path); position > 1; --position) {
        if (program_path[position - 1] == DRIVE_SEPARATOR) {
            select_drive_letter(program_path[position - 2]);
        }
    }
}

}  // namespace zkinst
