// Keys from the terminal: curses decodes what its terminfo knows; here ESC
// before a printable key is Alt, a sequence curses did not know is dropped,
// and Esc alone stays Esc.
#include <cerrno>
#include <deque>

#include "pc/host/key_decoder.h"
#include "pc/host/terminal.h"

// Last: its function-like macros must not meet the standard headers.
#include <curses.h>

namespace pc_host::detail {

namespace {

constexpr int SEQUENCE_BYTE_WAIT_MS = 10;  // between the bytes of one sequence
constexpr int WAIT_FOREVER = -1;
constexpr int DO_NOT_WAIT = 0;
constexpr wint_t FIRST_NON_ASCII = 0x80;
constexpr wint_t CSI_INTRODUCER = '[';

bool input_ended = false;

void append_key(const dos_key& key, std::deque<uint8_t>* keys) {
    for (uint8_t i = 0; i < key.count; ++i) {
        keys->push_back(key.codes[i]);
    }
}

void append_alt(char32_t character, std::deque<uint8_t>* keys) {
    const uint8_t scan_code = alt_scan_code(character);
    if (scan_code != 0) {
        append_key(dos_key{2, {DOS_KEY_EXTENDED, scan_code}}, keys);
    }
}

// The rest of a sequence curses did not know, after its introducer, is
// dropped whole up to its final byte, so that none of it arrives as typed
// keys; the Linux console's function keys put a second "[" before theirs.
// When nothing follows the introducer in time, it was a key of its own
// after the Alt prefix.
void drop_unknown_sequence(char32_t introducer, std::deque<uint8_t>* keys) {
    for (bool first = true;; first = false) {
        wint_t next = 0;
        if (wget_wch(stdscr, &next) == ERR) {
            if (first) {
                append_alt(introducer, keys);
            }
            return;
        }
        const bool second_introducer =
            first && introducer == CSI_INTRODUCER && next == CSI_INTRODUCER;
        if (!second_introducer && (ends_sequence(next) || is_control_character(next))) {
            return;
        }
    }
}

// After a lone ESC from curses: Esc pressed on its own, Alt with a key, or
// a sequence curses did not know.
void read_after_escape(std::deque<uint8_t>* keys) {
    wtimeout(stdscr, SEQUENCE_BYTE_WAIT_MS);
    wint_t next = 0;
    const int got = wget_wch(stdscr, &next);
    if (got == ERR) {
        keys->push_back(DOS_KEY_ESC);
    } else if (got == KEY_CODE_YES) {
        // Alt with a function or cursor key: that key's own code, and no
        // Esc that would answer a prompt.
        append_key(dos_key_from_curses(static_cast<int>(next)), keys);
    } else if (next >= FIRST_NON_ASCII) {
        append_key(dos_key_from_character(next), keys);
    } else if (is_control_character(next)) {
        keys->push_back(DOS_KEY_ESC);
        append_key(dos_key_from_character(next), keys);
    } else if (starts_sequence(next)) {
        drop_unknown_sequence(next, keys);
    } else {
        append_alt(next, keys);
    }
}

constexpr uint8_t CTRL_C = 3;

// One read gives one key: it is kept only when it is Ctrl-C alone (not
// the 3 of an extended pair such as Ctrl-@'s 0 and 3).
void drop_all_but_break(std::deque<uint8_t>* keys, size_t before) {
    const bool break_key = keys->size() == before + 1 && keys->back() == CTRL_C;
    if (!break_key) {
        keys->resize(before);
    }
}

}  // namespace

bool terminal_read_keys(bool wait, std::deque<uint8_t>* keys) {
    if (!terminal_is_open()) {
        return false;
    }
    terminal_draw();
    const size_t before = keys->size();
    wtimeout(stdscr, wait ? WAIT_FOREVER : DO_NOT_WAIT);
    wint_t key = 0;
    errno = 0;
    const int got = wget_wch(stdscr, &key);
    if (got == ERR && wait && errno != EINTR) {
        input_ended = true;  // a blocking read that fails: the tty is gone
    } else if (got == KEY_CODE_YES && key == KEY_RESIZE) {
        terminal_redraw();
    } else if (got == KEY_CODE_YES) {
        append_key(dos_key_from_curses(static_cast<int>(key)), keys);
    } else if (got == OK && key == DOS_KEY_ESC) {
        read_after_escape(keys);
    } else if (got == OK) {
        append_key(dos_key_from_character(key), keys);
    }
    // Nothing of the screen can be seen: no key answers an unseen prompt.
    if (terminal_too_small()) {
        drop_all_but_break(keys, before);
    }
    return keys->size() > before;
}

bool terminal_input_ended() {
    return terminal_is_open() && input_ended;
}

}  // namespace pc_host::detail
