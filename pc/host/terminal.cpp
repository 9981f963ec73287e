// The virtual screen drawn in the host's terminal through ncurses.
#include "pc/host/terminal.h"

#include <langinfo.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/host/cp437.h"
#include "pc/host/key_decoder.h"
#include "pc/host/machine.h"
#include "pc/host/screen.h"

// Last: its function-like macros (erase, move, clear) must not meet the
// standard headers.
#include <curses.h>

namespace pc_host::detail {

namespace {

constexpr int ESCAPE_DELAY_MS = 25;        // Esc alone versus an escape sequence
constexpr int SEQUENCE_BYTE_WAIT_MS = 10;  // between the bytes of one sequence
constexpr int64_t REDRAW_INTERVAL_MS = 30;

// The attribute byte of a cell.
constexpr uint8_t ATTRIBUTE_FOREGROUND = 0x07;
constexpr uint8_t ATTRIBUTE_BRIGHT = 0x08;
constexpr uint8_t ATTRIBUTE_BACKGROUND_SHIFT = 4;
constexpr uint8_t ATTRIBUTE_BACKGROUND = 0x07;
constexpr uint8_t ATTRIBUTE_BLINK = 0x80;
constexpr int PC_COLOURS = 8;
constexpr int BRIGHT_COLOUR_OFFSET = 8;  // the 16-colour terminals' bright half

// The PC's colour order (black, blue, green, cyan, red, magenta, brown,
// grey) in curses colours.
constexpr short CURSES_COLOUR_OF_PC[PC_COLOURS] = {
    COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int END_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int SIGNAL_EXIT_BASE = 128;

enum class colour_depth { none, eight_with_bold, sixteen };

struct terminal_state {
    bool open = false;
    FILE* tty = nullptr;
    SCREEN* screen = nullptr;
    colour_depth colours = colour_depth::none;
    uint64_t drawn_generation = 0;
    bool drawn_once = false;
    bool input_ended = false;
    std::chrono::steady_clock::time_point last_draw;
};

terminal_state the_terminal;

// What a signal handler needs to put the terminal back; plain data, set up
// before any handler is installed.
volatile sig_atomic_t restore_armed = 0;
int restore_fd = -1;
termios saved_mode;
char restore_sequence[256];
size_t restore_sequence_length = 0;

void append_capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) {
        return;
    }
    const size_t length = std::strlen(value);
    if (restore_sequence_length + length < sizeof restore_sequence) {
        std::memcpy(restore_sequence + restore_sequence_length, value, length);
        restore_sequence_length += length;
    }
}

// Async-signal-safe: only write and tcsetattr.
void restore_from_signal() {
    if (!restore_armed) {
        return;
    }
    restore_armed = 0;
    if (restore_sequence_length > 0) {
        ssize_t ignored = ::write(restore_fd, restore_sequence, restore_sequence_length);
        (void)ignored;
    }
    tcsetattr(restore_fd, TCSANOW, &saved_mode);
}

void on_end_signal(int signal_number) {
    restore_from_signal();
    _exit(SIGNAL_EXIT_BASE + signal_number);
}

// The handler is installed with SA_RESETHAND: once the terminal is back,
// the signal is raised again and ends the process the default way.
void on_crash_signal(int signal_number) {
    restore_from_signal();
    raise(signal_number);
}

void install_handler(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal_number, &action, nullptr);
}

void install_signal_handlers() {
    for (int each : END_SIGNALS) {
        install_handler(each, on_end_signal, 0);
    }
    for (int each : CRASH_SIGNALS) {
        install_handler(each, on_crash_signal, SA_RESETHAND);
    }
}

void remove_signal_handlers() {
    for (int each : END_SIGNALS) {
        install_handler(each, SIG_DFL, 0);
    }
    for (int each : CRASH_SIGNALS) {
        install_handler(each, SIG_DFL, 0);
    }
}

// Pair numbers: 1 + background * 16 + foreground (0-15) with sixteen
// colours, 1 + background * 8 + foreground (0-7) with eight.
short pair_number(int foreground, int background, int foregrounds) {
    return static_cast<short>(1 + background * foregrounds + foreground);
}

void set_up_colours() {
    if (!has_colors() || start_color() == ERR) {
        return;
    }
    if (COLORS >= 2 * PC_COLOURS && COLOR_PAIRS > 2 * PC_COLOURS * PC_COLOURS) {
        the_terminal.colours = colour_depth::sixteen;
    } else if (COLOR_PAIRS > PC_COLOURS * PC_COLOURS) {
        the_terminal.colours = colour_depth::eight_with_bold;
    } else {
        return;
    }
    const int foregrounds =
        the_terminal.colours == colour_depth::sixteen ? 2 * PC_COLOURS : PC_COLOURS;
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

struct curses_look {
    attr_t attributes;
    short pair;
};

curses_look look_of(uint8_t attribute) {
    const int foreground = attribute & ATTRIBUTE_FOREGROUND;
    const int background = (attribute >> ATTRIBUTE_BACKGROUND_SHIFT) & ATTRIBUTE_BACKGROUND;
    const bool bright = (attribute & ATTRIBUTE_BRIGHT) != 0;
    curses_look look{(attribute & ATTRIBUTE_BLINK) ? A_BLINK : A_NORMAL, 0};
    switch (the_terminal.colours) {
        case colour_depth::sixteen:
            look.pair =
                pair_number(foreground + (bright ? PC_COLOURS : 0), background, 2 * PC_COLOURS);
            break;
        case colour_depth::eight_with_bold:
            look.pair = pair_number(foreground, background, PC_COLOURS);
            look.attributes |= bright ? A_BOLD : A_NORMAL;
            break;
        case colour_depth::none:
            look.attributes |= bright ? A_BOLD : A_NORMAL;
            look.attributes |= background != 0 ? A_REVERSE : A_NORMAL;
            break;
    }
    return look;
}

void draw_cell(int row, int column) {
    const cell shown = screen_cell(row, column);
    const curses_look look = look_of(shown.attribute);
    const wchar_t glyph[2] = {static_cast<wchar_t>(cp437_to_unicode(shown.character)), L'\0'};
    cchar_t drawn;
    setcchar(&drawn, glyph, look.attributes, look.pair, nullptr);
    mvadd_wch(row, column, &drawn);
}

void draw_cursor() {
    const bool on_screen = cursor_row() < SCREEN_ROWS && cursor_column() < SCREEN_COLUMNS;
    if (cursor_visible() && on_screen) {
        curs_set(1);
        move(cursor_row(), cursor_column());
    } else {
        curs_set(0);
    }
}

void draw_everything() {
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            draw_cell(row, column);
        }
    }
    draw_cursor();
    refresh();
    the_terminal.drawn_generation = screen_generation();
    the_terminal.drawn_once = true;
    the_terminal.last_draw = std::chrono::steady_clock::now();
}

bool has_usable_terminal_type() {
    const char* type = std::getenv("TERM");
    return type != nullptr && type[0] != '\0' && std::strcmp(type, "dumb") != 0;
}

void append_key(const dos_key& key, std::deque<uint8_t>* keys) {
    for (uint8_t i = 0; i < key.count; ++i) {
        keys->push_back(key.codes[i]);
    }
}

// After a lone ESC from curses: the rest of a sequence curses did not know,
// or Esc pressed on its own.
void read_after_escape(std::deque<uint8_t>* keys) {
    std::string after;
    wtimeout(stdscr, SEQUENCE_BYTE_WAIT_MS);
    for (;;) {
        const sequence_result decoded = decode_escape_sequence(after);
        if (decoded.status == sequence_status::key) {
            append_key(dos_key{2, {DOS_KEY_EXTENDED, decoded.scan_code}}, keys);
            return;
        }
        if (decoded.status == sequence_status::unknown) {
            return;
        }
        if (decoded.status == sequence_status::not_sequence) {
            break;
        }
        wint_t next = 0;
        const int got = wget_wch(stdscr, &next);
        if (got == ERR) {
            break;
        }
        if (got == KEY_CODE_YES || next >= 0x80) {
            keys->push_back(DOS_KEY_ESC);
            append_key(got == KEY_CODE_YES ? dos_key_from_curses(static_cast<int>(next))
                                           : dos_key_from_character(next),
                       keys);
            return;
        }
        after += static_cast<char>(next);
    }
    // Esc on its own, then whatever was typed right after it.
    keys->push_back(DOS_KEY_ESC);
    for (char each : after) {
        append_key(dos_key_from_character(static_cast<unsigned char>(each)), keys);
    }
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

// After the drawing is gone (the terminal's own screen is back), the rows
// of the final screen down to the last one with text are printed, so the
// program's last messages stay readable as they would on the PC.
void print_final_screen(FILE* tty) {
    int last_row = -1;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            const uint8_t byte = screen_cell(row, column).character;
            if (byte != BLANK_CHARACTER && byte != 0) {
                last_row = row;
            }
        }
    }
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
        std::fputs(line.c_str(), tty);
    }
    std::fflush(tty);
}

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

}  // namespace

bool open_terminal() {
    if (the_terminal.open || !has_usable_terminal_type()) {
        return the_terminal.open;
    }
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (tty == nullptr) {
        return false;
    }
    const int fd = fileno(tty);
    if (tcgetattr(fd, &saved_mode) != 0) {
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
    restore_fd = fd;
    restore_sequence_length = 0;
    append_capability("sgr0");
    append_capability("cnorm");
    append_capability("rmcup");
    restore_armed = 1;
    install_signal_handlers();
    register_exit_restore();

    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(ESCAPE_DELAY_MS);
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
    restore_armed = 0;
    remove_signal_handlers();
    print_final_screen(the_terminal.tty);
    delscreen(the_terminal.screen);
    std::fclose(the_terminal.tty);
    the_terminal = terminal_state{};
}

bool terminal_input_ended() {
    return the_terminal.open && the_terminal.input_ended;
}

bool terminal_is_open() {
    return the_terminal.open;
}

void terminal_draw() {
    if (the_terminal.open &&
        (!the_terminal.drawn_once || the_terminal.drawn_generation != screen_generation())) {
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

void terminal_beep() {
    if (the_terminal.open) {
        beep();
    }
}

bool terminal_read_keys(bool wait, std::deque<uint8_t>* keys) {
    if (!the_terminal.open) {
        return false;
    }
    terminal_draw();
    const size_t before = keys->size();
    wtimeout(stdscr, wait ? -1 : 0);
    wint_t key = 0;
    errno = 0;
    const int got = wget_wch(stdscr, &key);
    if (got == ERR && wait && errno != EINTR) {
        the_terminal.input_ended = true;
    }
    if (got == KEY_CODE_YES) {
        if (key == KEY_RESIZE) {
            clear();
            draw_everything();
        } else {
            append_key(dos_key_from_curses(static_cast<int>(key)), keys);
        }
    } else if (got == OK) {
        if (key == DOS_KEY_ESC) {
            read_after_escape(keys);
        } else {
            append_key(dos_key_from_character(key), keys);
        }
    }
    return keys->size() > before;
}

}  // namespace pc_host::detail
