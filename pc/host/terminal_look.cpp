// PC text attributes as curses colours and attributes.
//
// The attribute byte: bits 0-2 foreground, bit 3 bright, bits 4-6
// background, bit 7 blink. Terminals with 16 colours get the bright half of
// their palette; with 8, bright is A_BOLD; without colours, bright is bold
// and any background reverse video.
#include "pc/host/terminal_look.h"

#include "pc/host/cp437.h"
#include "pc/host/machine.h"
#include "pc/host/text_attribute.h"

// Last: its function-like macros must not meet the headers above.
#include <curses.h>

namespace pc_host::detail {

namespace {

constexpr int PC_COLOURS = 8;
constexpr int BRIGHT_COLOUR_OFFSET = 8;  // the 16-colour terminals' bright half

// The PC's colour order (black, blue, green, cyan, red, magenta, brown,
// grey) in curses colours.
constexpr short CURSES_COLOUR_OF_PC[PC_COLOURS] = {
    COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

enum class colour_depth { none, eight_with_bold, sixteen };

colour_depth colours = colour_depth::none;

// Pair numbers: 1 + background * 16 + foreground (0-15) with sixteen
// colours, 1 + background * 8 + foreground (0-7) with eight.
short pair_number(int foreground, int background, int foregrounds) {
    return static_cast<short>(1 + background * foregrounds + foreground);
}

int foregrounds_of(colour_depth depth) {
    return depth == colour_depth::sixteen ? 2 * PC_COLOURS : PC_COLOURS;
}

colour_depth depth_of_terminal() {
    if (!has_colors() || start_color() == ERR) {
        return colour_depth::none;
    }
    if (COLORS >= 2 * PC_COLOURS && COLOR_PAIRS > 2 * PC_COLOURS * PC_COLOURS) {
        return colour_depth::sixteen;
    }
    if (COLOR_PAIRS > PC_COLOURS * PC_COLOURS) {
        return colour_depth::eight_with_bold;
    }
    return colour_depth::none;
}

struct curses_look {
    attr_t attributes;
    short pair;
};

curses_look look_of(uint8_t attribute) {
    const int foreground = attribute & ATTRIBUTE_FOREGROUND;
    const int background = (attribute >> ATTRIBUTE_BACKGROUND_SHIFT) & ATTRIBUTE_BACKGROUND;
    const bool bright = (attribute & ATTRIBUTE_BRIGHT) != 0;
    curses_look look{(attribute & ATTRIBUTE_BLINK) ? A_BLINK : A_NORMAL, 0};
    switch (colours) {
        case colour_depth::sixteen:
            look.pair = pair_number(foreground + (bright ? PC_COLOURS : 0), background,
                                    foregrounds_of(colours));
            break;
        case colour_depth::eight_with_bold:
            look.pair = pair_number(foreground, background, foregrounds_of(colours));
            look.attributes |= bright ? A_BOLD : A_NORMAL;
            break;
        case colour_depth::none:
            look.attributes |= bright ? A_BOLD : A_NORMAL;
            look.attributes |= background != 0 ? A_REVERSE : A_NORMAL;
            break;
    }
    return look;
}

}  // namespace

void set_up_colours() {
    colours = depth_of_terminal();
    if (colours == colour_depth::none) {
        return;
    }
    const int foregrounds = foregrounds_of(colours);
    for (int background = 0; background < PC_COLOURS; ++background) {
        for (int foreground = 0; foreground < foregrounds; ++foreground) {
            const short curses_foreground =
                static_cast<short>(CURSES_COLOUR_OF_PC[foreground % PC_COLOURS] +
                                   (foreground >= PC_COLOURS ? BRIGHT_COLOUR_OFFSET : 0));
            init_pair(pair_number(foreground, background, foregrounds), curses_foreground,
                      CURSES_COLOUR_OF_PC[background]);
        }
    }
}

void draw_cell(int row, int column) {
    const cell shown = screen_cell(row, column);
    const curses_look look = look_of(shown.attribute);
    const wchar_t glyph[2] = {static_cast<wchar_t>(cp437_to_unicode(shown.character)), L'\0'};
    cchar_t drawn;
    setcchar(&drawn, glyph, look.attributes, look.pair, nullptr);
    mvadd_wch(row, column, &drawn);
}

}  // namespace pc_host::detail
