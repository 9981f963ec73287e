// A screen dump of the virtual PC read back: the cells, their attributes
// and the cursor (see PC_SCREEN_DUMP).
#pragma once

#include <cstdint>
#include <string>

#include "pc/host/machine.h"

namespace pc_host::screenshot {

struct text_screen {
    uint8_t characters[SCREEN_ROWS][SCREEN_COLUMNS] = {};
    uint8_t attributes[SCREEN_ROWS][SCREEN_COLUMNS] = {};
    // As dumped; a position off the screen is kept and draws no cursor.
    unsigned cursor_row = 0;
    unsigned cursor_column = 0;
    bool cursor_shown = false;
};

// The dump's 25 lines of 80 cell bytes (any byte, a line end included, is a
// cell), 25 lines of 160 hex digits and the line "cursor ROW COLUMN
// shown|hidden". False with a message naming the line that is wrong.
bool parse_screen_dump(const std::string& dump, text_screen* screen, std::string* error);

}  // namespace pc_host::screenshot
