// A cell of the virtual screen in the terminal's colours.
#pragma once

namespace pc_host::detail {

// After newterm: the colour pairs for every PC foreground on every PC
// background, as far as the terminal has colours.
void set_up_colours();
// Draws one cell into the curses screen (shown at the next refresh).
void draw_cell(int row, int column);

}  // namespace pc_host::detail
