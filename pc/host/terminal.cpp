// The virtual screen drawn in the host's terminal through ncurses.
#include "pc/host/terminal.h"

#include <langinfo.h>
#include <termios.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/host/cp437.h"
#include "pc/host/machine.h"
#include "pc/host/screen.h"
#include "pc/host/terminal_look.h"
#include "pc/host/terminal_restore.h"

// Last: its function-like macros (erase, move, clear) must not meet the
// standard headers.
#include <curses.h>

namespace pc_host::detail {

namespace {

constexpr int ESCAPE_DELAY_MS = 25;  // Esc alone versus an escape sequence
constexpr int64_t REDRAW_INTERVAL_MS = 30;
constexpr int CURSOR_OFF = 0;
constexpr int CURSOR_NORMAL = 1;

struct terminal_state {
    bool open = false;
    FILE* tty = nullptr;
    SCREEN* screen = nullptr;
    uint64_t drawn_generation = 0;
    bool drawn_once = false;
    std::chrono::steady_clock::time_point last_draw;
};

terminal_state the_terminal;

void draw_cursor() {
    const bool on_screen = cursor_row() < SCREEN_ROWS && cursor_column() < SCREEN_COLUMNS;
    if (cursor_visible() && on_screen) {
        curs_set(CURSOR_NORMAL);
        move(cursor_row(), cursor_column());
    } else {
        curs_set(CURSOR_OFF);
    }
}

// A terminal smaller than the screen shows one line instead, until it is
// made large enough; no prompt is ever drawn off its edge.
void draw_size_note() {
    erase();
    curs_set(CURSOR_OFF);
    mvprintw(0, 0, "needs %dx%d, this terminal is %dx%d", SCREEN_COLUMNS, SCREEN_ROWS, COLS, LINES);
    refresh();
}

void draw_everything() {
    the_terminal.drawn_generation = screen_generation();
    the_terminal.drawn_once = true;
    the_terminal.last_draw = std::chrono::steady_clock::now();
    if (terminal_too_small()) {
        draw_size_note();
        return;
    }
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            draw_cell(row, column);
        }
    }
    draw_cursor();
    refresh();
}

bool has_usable_terminal_type() {
    const char* type = std::getenv("TERM");
    return type != nullptr && type[0] != '\0' && std::strcmp(type, "dumb") != 0;
}

// The glyphs of code page 437 need a UTF-8 locale; the user's own comes
// first, C.UTF-8 (always there on Debian) when that is not UTF-8.
void use_utf8_locale() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
        return;
    }
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        std::setlocale(LC_CTYPE, "");
    }
}

int last_row_with_text() {
    int last_row = -1;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            const uint8_t byte = screen_cell(row, column).character;
            if (byte != BLANK_CHARACTER && byte != 0) {
                last_row = row;
            }
        }
    }
    return last_row;
}

}  // namespace

void print_screen_text(std::FILE* out) {
    const int last_row = last_row_with_text();
    for (int row = 0; row <= last_row; ++row) {
        std::string line;
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            char encoded[4];
            const int length =
                encode_utf8(cp437_to_unicode(screen_cell(row, column).character), encoded);
            line.append(encoded, static_cast<size_t>(length));
        }
        line.resize(line.find_last_not_of(' ') + 1);
        line += '\n';
        std::fputs(line.c_str(), out);
    }
    std::fflush(out);
}

namespace {

void close_terminal_at_exit() {
    close_terminal();
}

// Host code that ends the process with exit() still leaves the terminal as
// it found it.
void register_exit_restore() {
    static bool registered = false;
    if (!registered) {
        registered = std::atexit(close_terminal_at_exit) == 0;
    }
}

void set_up_input() {
    raw();  // Ctrl-C arrives as a key, for DOS's break handling
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(ESCAPE_DELAY_MS);
}

}  // namespace

bool open_terminal() {
    if (the_terminal.open || !has_usable_terminal_type()) {
        return the_terminal.open;
    }
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (tty == nullptr) {
        return false;
    }
    termios saved_mode{};
    if (tcgetattr(fileno(tty), &saved_mode) != 0) {
        std::fclose(tty);
        return false;
    }
    use_utf8_locale();
    SCREEN* screen = newterm(nullptr, tty, tty);
    if (screen == nullptr) {
        std::fclose(tty);
        return false;
    }
    set_term(screen);
    the_terminal = terminal_state{};
    the_terminal.open = true;
    the_terminal.tty = tty;
    the_terminal.screen = screen;
    arm_terminal_restore(fileno(tty), saved_mode);
    register_exit_restore();
    set_up_input();
    set_up_colours();
    draw_everything();
    return true;
}

void close_terminal() {
    if (!the_terminal.open) {
        return;
    }
    draw_everything();
    endwin();
    disarm_terminal_restore();
    // Once the terminal's own screen is back, the program's last messages
    // stay readable there, as they would on the PC.
    if (terminal_has_own_screen()) {
        print_screen_text(the_terminal.tty);
    }
    delscreen(the_terminal.screen);
    std::fclose(the_terminal.tty);
    the_terminal = terminal_state{};
}

bool terminal_is_open() {
    return the_terminal.open;
}

bool terminal_too_small() {
    return the_terminal.open && (LINES < SCREEN_ROWS || COLS < SCREEN_COLUMNS);
}

void terminal_draw() {
    if (the_terminal.open &&
        (!the_terminal.drawn_once || the_terminal.drawn_generation != screen_generation())) {
        draw_everything();
    }
}

void terminal_redraw() {
    if (the_terminal.open) {
        clear();
        draw_everything();
    }
}

void terminal_changed() {
    if (!the_terminal.open) {
        return;
    }
    const auto since = std::chrono::steady_clock::now() - the_terminal.last_draw;
    if (std::chrono::duration_cast<std::chrono::milliseconds>(since).count() >=
        REDRAW_INTERVAL_MS) {
        terminal_draw();
    }
}

void terminal_keys_not_read() {
    if (the_terminal.open) {
        noraw();
        cbreak();  // keeps the terminal's signal keys
    }
}

void terminal_beep() {
    if (the_terminal.open) {
        beep();
    }
}

}  // namespace pc_host::detail
