// Keys from the terminal: curses decodes what its terminfo knows, the rest
// of an escape sequence is decoded here, and Esc alone stays Esc.
#include <cerrno>
#include <deque>
#include <string>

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

bool input_ended = false;

void append_key(const dos_key& key, std::deque<uint8_t>* keys) {
    for (uint8_t i = 0; i < key.count; ++i) {
        keys->push_back(key.codes[i]);
    }
}

// Esc on its own, then the keys typed right after it.
void append_escape_and(const std::string& typed, std::deque<uint8_t>* keys) {
    keys->push_back(DOS_KEY_ESC);
    for (char each : typed) {
        append_key(dos_key_from_character(static_cast<unsigned char>(each)), keys);
    }
}

void append_extended(uint8_t scan_code, std::deque<uint8_t>* keys) {
    append_key(dos_key{2, {DOS_KEY_EXTENDED, scan_code}}, keys);
}

// Nothing more came in time after ESC and `after`: ESC alone is the Esc
// key, ESC and one introducer is Alt with that key, and a longer start of a
// sequence that never ended is dropped.
void end_without_more(const std::string& after, std::deque<uint8_t>* keys) {
    if (after.empty()) {
        keys->push_back(DOS_KEY_ESC);
        return;
    }
    if (after.size() == 1) {
        const sequence_result decoded = decode_lone_introducer(after[0]);
        if (decoded.status == sequence_status::key) {
            append_extended(decoded.scan_code, keys);
        }
    }
}

// After a lone ESC from curses: the rest of a sequence curses did not know,
// Alt with a key, or Esc pressed on its own.
void read_after_escape(std::deque<uint8_t>* keys) {
    std::string after;
    wtimeout(stdscr, SEQUENCE_BYTE_WAIT_MS);
    for (;;) {
        const sequence_result decoded = decode_escape_sequence(after);
        switch (decoded.status) {
            case sequence_status::key:
                append_extended(decoded.scan_code, keys);
                return;
            case sequence_status::unknown:
                return;
            case sequence_status::not_sequence:
                append_escape_and(after, keys);
                return;
            case sequence_status::incomplete:
                break;
        }
        wint_t next = 0;
        const int got = wget_wch(stdscr, &next);
        if (got == ERR) {
            end_without_more(after, keys);
            return;
        }
        if (got == KEY_CODE_YES || next >= FIRST_NON_ASCII) {
            // Alt with a function, cursor or non-ASCII key: that key's own
            // code, and no Esc that would answer a prompt.
            append_key(got == KEY_CODE_YES ? dos_key_from_curses(static_cast<int>(next))
                                           : dos_key_from_character(next),
                       keys);
            return;
        }
        after += static_cast<char>(next);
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
    return keys->size() > before;
}

bool terminal_input_ended() {
    return terminal_is_open() && input_ended;
}

}  // namespace pc_host::detail
