// Terminal keys to DOS key codes.
#include "pc/host/key_decoder.h"

#include <curses.h>

#include "pc/host/cp437.h"

namespace pc_host::detail {

namespace {

constexpr char32_t CSI_INTRODUCER = '[';
constexpr char32_t SS3_INTRODUCER = 'O';
constexpr char32_t ASCII_DELETE = 0x7F;
constexpr char32_t LINE_FEED = 0x0A;
constexpr char32_t FIRST_PRINTABLE = 0x20;
constexpr char32_t FINAL_BYTE_FIRST = 0x40;  // '@'
constexpr char32_t FINAL_BYTE_LAST = 0x7E;   // '~'

// The modifiers of a function key, as curses numbers the modified ones.
constexpr int MODIFIER_SHIFT = 1;
constexpr int MODIFIER_ALT = 2;
constexpr int MODIFIER_CTRL = 4;

// curses numbers the shifted function keys on from F12, the ctrl ones on
// from F24 and the alt ones on from F48 (as xterm's terminfo does).
constexpr int CURSES_SHIFT_F_OFFSET = 12;
constexpr int CURSES_CTRL_F_OFFSET = 24;
constexpr int CURSES_ALT_F_OFFSET = 48;

// The scan codes of the letter keys A to Z, which Alt+letter gives.
constexpr uint8_t LETTER_SCAN_CODES[] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
};
constexpr int DIGIT_KEYS = 10;  // 1-9, then 0 on the keyboard's top row

constexpr dos_key extended(uint8_t scan_code) {
    return {2, {DOS_KEY_EXTENDED, scan_code}};
}
constexpr dos_key plain(uint8_t code) {
    return {1, {code, 0}};
}

// The scan code of function key `number` (1-10) with its modifiers, the
// way the PC BIOS ranks them: Alt first, then Ctrl, then Shift.
uint8_t function_key_scan(int number, int modifiers) {
    const auto index = static_cast<uint8_t>(number - 1);
    if (modifiers & MODIFIER_ALT) {
        return SCAN_ALT_F1 + index;
    }
    if (modifiers & MODIFIER_CTRL) {
        return SCAN_CTRL_F1 + index;
    }
    if (modifiers & MODIFIER_SHIFT) {
        return SCAN_SHIFT_F1 + index;
    }
    return SCAN_F1 + index;
}

struct curses_key {
    int code;
    uint8_t scan_code;
};

constexpr curses_key CURSES_CURSOR_KEYS[] = {
    {KEY_UP, SCAN_UP},          {KEY_SR, SCAN_UP},           {KEY_DOWN, SCAN_DOWN},
    {KEY_SF, SCAN_DOWN},        {KEY_LEFT, SCAN_LEFT},       {KEY_SLEFT, SCAN_LEFT},
    {KEY_RIGHT, SCAN_RIGHT},    {KEY_SRIGHT, SCAN_RIGHT},    {KEY_HOME, SCAN_HOME},
    {KEY_SHOME, SCAN_HOME},     {KEY_END, SCAN_END},         {KEY_SEND, SCAN_END},
    {KEY_PPAGE, SCAN_PAGE_UP},  {KEY_NPAGE, SCAN_PAGE_DOWN}, {KEY_IC, SCAN_INSERT},
    {KEY_SIC, SCAN_INSERT},     {KEY_DC, SCAN_DELETE},       {KEY_SDC, SCAN_DELETE},
    {KEY_BTAB, SCAN_SHIFT_TAB}, {KEY_A1, SCAN_HOME},         {KEY_A3, SCAN_PAGE_UP},
    {KEY_C1, SCAN_END},         {KEY_C3, SCAN_PAGE_DOWN},
};

}  // namespace

dos_key dos_key_from_curses(int key_code) {
    for (int number = 1; number <= FUNCTION_KEYS; ++number) {
        if (key_code == KEY_F(number)) {
            return extended(function_key_scan(number, 0));
        }
        if (key_code == KEY_F(number + CURSES_SHIFT_F_OFFSET)) {
            return extended(function_key_scan(number, MODIFIER_SHIFT));
        }
        if (key_code == KEY_F(number + CURSES_CTRL_F_OFFSET)) {
            return extended(function_key_scan(number, MODIFIER_CTRL));
        }
        if (key_code == KEY_F(number + CURSES_ALT_F_OFFSET)) {
            return extended(function_key_scan(number, MODIFIER_ALT));
        }
    }
    for (const curses_key& each : CURSES_CURSOR_KEYS) {
        if (each.code == key_code) {
            return extended(each.scan_code);
        }
    }
    if (key_code == KEY_ENTER) {
        return plain(DOS_KEY_ENTER);
    }
    if (key_code == KEY_BACKSPACE) {
        return plain(DOS_KEY_BACKSPACE);
    }
    return NO_DOS_KEY;
}

dos_key dos_key_from_character(char32_t character) {
    // A terminal sends Ctrl-@ as NUL; a lone 0 would take the next key as
    // its scan code.
    if (character == 0) {
        return extended(SCAN_CTRL_2);
    }
    if (character == LINE_FEED || character == DOS_KEY_ENTER) {
        return plain(DOS_KEY_ENTER);
    }
    if (character == ASCII_DELETE || character == DOS_KEY_BACKSPACE) {
        return plain(DOS_KEY_BACKSPACE);
    }
    if (character < FIRST_PRINTABLE) {
        return plain(static_cast<uint8_t>(character));
    }
    uint8_t byte = 0;
    if (unicode_to_cp437(character, &byte)) {
        return plain(byte);
    }
    return NO_DOS_KEY;
}

uint8_t alt_scan_code(char32_t c) {
    if (c >= 'a' && c <= 'z') {
        return LETTER_SCAN_CODES[c - 'a'];
    }
    if (c >= 'A' && c <= 'Z') {
        return LETTER_SCAN_CODES[c - 'A'];
    }
    if (c >= '0' && c <= '9') {
        return static_cast<uint8_t>(SCAN_ALT_1 + (c - '1' + DIGIT_KEYS) % DIGIT_KEYS);
    }
    if (c == '-') {
        return SCAN_ALT_MINUS;
    }
    if (c == '=') {
        return SCAN_ALT_EQUALS;
    }
    return 0;
}

bool is_control_character(char32_t c) {
    return c < FIRST_PRINTABLE || c == ASCII_DELETE;
}

bool starts_sequence(char32_t c) {
    return c == CSI_INTRODUCER || c == SS3_INTRODUCER;
}

bool ends_sequence(char32_t c) {
    return c >= FINAL_BYTE_FIRST && c <= FINAL_BYTE_LAST;
}

}  // namespace pc_host::detail
