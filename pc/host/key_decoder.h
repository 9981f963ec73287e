// Turning what a terminal sends for a key into the codes DOS function 08h
// returns: a plain key is its code, an extended key is 0 then its scan code.
#pragma once

#include <cstdint>
#include <string>

namespace pc_host::detail {

constexpr uint8_t DOS_KEY_EXTENDED = 0x00;
constexpr uint8_t DOS_KEY_BACKSPACE = 0x08;
constexpr uint8_t DOS_KEY_ENTER = 0x0D;
constexpr uint8_t DOS_KEY_ESC = 0x1B;
constexpr uint8_t DOS_KEY_CTRL_C = 0x03;

// PC keyboard scan codes of the extended keys.
constexpr uint8_t SCAN_CTRL_2 = 0x03;  // Ctrl-2 (Ctrl-@), which the PC gives as 0 and 3
constexpr uint8_t SCAN_SHIFT_TAB = 0x0F;
constexpr uint8_t SCAN_F1 = 0x3B;        // F1-F10: 0x3B-0x44
constexpr uint8_t SCAN_SHIFT_F1 = 0x54;  // Shift+F1-F10: 0x54-0x5D
constexpr uint8_t SCAN_CTRL_F1 = 0x5E;   // Ctrl+F1-F10: 0x5E-0x67
constexpr uint8_t SCAN_ALT_F1 = 0x68;    // Alt+F1-F10: 0x68-0x71
constexpr uint8_t SCAN_ALT_1 = 0x78;     // Alt+1-9, Alt+0: 0x78-0x81
constexpr uint8_t SCAN_ALT_MINUS = 0x82;
constexpr uint8_t SCAN_ALT_EQUALS = 0x83;
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_PAGE_UP = 0x49;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_END = 0x4F;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr uint8_t SCAN_PAGE_DOWN = 0x51;
constexpr uint8_t SCAN_INSERT = 0x52;
constexpr uint8_t SCAN_DELETE = 0x53;

constexpr int FUNCTION_KEYS = 10;  // F1-F10; the PC's 08h has no F11, F12

// One key as DOS delivers it: none, one code, or 0 and a scan code.
struct dos_key {
    uint8_t count;
    uint8_t codes[2];
};

constexpr dos_key NO_DOS_KEY = {0, {0, 0}};

// The key that curses reports for a function or cursor key (KEY_F(n),
// KEY_UP, ... as wget_wch gives them with KEY_CODE_YES).
dos_key dos_key_from_curses(int key_code);

// A typed character (wget_wch with OK): Enter and Backspace in their PC
// codes, Ctrl-@ (NUL) as the PC's extended Ctrl-2, other characters in code
// page 437; none when it has no PC code.
dos_key dos_key_from_character(char32_t character);

enum class sequence_status {
    incomplete,    // a prefix of a sequence: wait briefly for more bytes
    key,           // a whole sequence of a known key
    unknown,       // a whole sequence of a key the PC does not have: drop it
    not_sequence,  // ESC was a key of its own, the bytes are keys of their own
};

struct sequence_result {
    sequence_status status;
    uint8_t scan_code;  // for `key`
};

// The bytes that followed ESC, for the sequences curses did not know:
// CSI ("[" parameters final), SS3 ("O" final) and the Linux console's
// "[[A"-"[[E". A printable character after ESC is the terminal's way of
// sending Alt with that key: a letter, digit, "-" or "=" gives the PC's
// Alt scan code, any other is a key the PC does not have. An empty text is
// incomplete.
sequence_result decode_escape_sequence(const std::string& after_escape);

// A "[" or "O" that no sequence followed in time: Alt with that key.
sequence_result decode_lone_introducer(char introducer);

}  // namespace pc_host::detail
