// Turning what a terminal sends for a key into the codes DOS function 08h
// returns: a plain key is its code, an extended key is 0 then its scan code.
// Curses decodes the function and cursor keys from the terminal's terminfo;
// what is ours is the PC's scan codes, code page 437 and ESC as Alt.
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

// After a lone ESC. Curses has already decoded every sequence its terminfo
// knows, so a lone ESC is the Esc key, the terminal's Alt prefix before a
// printable key, or the start of a sequence curses did not know.

// Alt with a letter, digit, "-" or "=": the PC's Alt scan code; 0 for any
// other character, which has none.
uint8_t alt_scan_code(char32_t character);

// True for a control character (below 20h, and DEL): after ESC it is a key
// of its own, and ESC was the Esc key.
bool is_control_character(char32_t character);

// True for "[" and "O", which begin a CSI or SS3 sequence.
bool starts_sequence(char32_t character);

// True when the byte ends a CSI or SS3 sequence (40h-7Eh); the parameter
// and intermediate bytes before it lie in 20h-3Fh.
bool ends_sequence(char32_t character);

}  // namespace pc_host::detail
