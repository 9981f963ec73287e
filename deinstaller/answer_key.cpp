// One answer key, echoed where the mark stood.
#include "deinstaller/answer_key.h"

#include "console/keyboard.h"
#include "console/screen.h"

namespace unhook {

uint8_t read_echoed_answer(uint8_t row, uint8_t column) {
    const uint8_t key = console::read_key();
    console::set_cursor(row, column);
    console::echo_key(key);
    return console::to_upper_ascii(key);
}

}  // namespace unhook
