// Terminal keys to DOS key codes.
#include "pc/host/key_decoder.h"

#include <curses.h>

#include "pc/host/cp437.h"

namespace pc_host::detail {

namespace {

constexpr char CSI_INTRODUCER = '[';
constexpr char SS3_INTRODUCER = 'O';
constexpr char TILDE_FINAL = '~';
constexpr size_t LONGEST_SEQUENCE = 16;
constexpr char32_t ASCII_DELETE = 0x7F;
constexpr char32_t LINE_FEED = 0x0A;
constexpr char32_t FIRST_PRINTABLE = 0x20;
constexpr int LARGEST_PARAMETER = 999;  // no key sends a larger number
constexpr char CSI_FINAL_FIRST = 0x40;  // '@'
constexpr char CSI_FINAL_LAST = 0x7E;   // '~'

// xterm's modifier parameter is 1 plus these bits.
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

// The final letter of a CSI or SS3 sequence for a cursor or F1-F4 key.
struct final_letter {
    char letter;
    uint8_t scan_code;    // a cursor key, or 0
    int function_number;  // F1-F4, or 0
};

constexpr final_letter FINAL_LETTERS[] = {
    {'A', SCAN_UP, 0},
    {'B', SCAN_DOWN, 0},
    {'C', SCAN_RIGHT, 0},
    {'D', SCAN_LEFT, 0},
    {'H', SCAN_HOME, 0},
    {'F', SCAN_END, 0},
    {'Z', SCAN_SHIFT_TAB, 0},
    {'P', 0, 1},
    {'Q', 0, 2},
    {'R', 0, 3},
    {'S', 0, 4},
};

// The number before "~" in a CSI sequence (VT220 style).
struct tilde_key {
    int number;
    uint8_t scan_code;    // an editing key, or 0
    int function_number;  // F1-F10, or 0
    int fixed_modifiers;  // rxvt sends shifted keys as numbers of their own
};

constexpr tilde_key TILDE_KEYS[] = {
    {1, SCAN_HOME, 0, 0},
    {2, SCAN_INSERT, 0, 0},
    {3, SCAN_DELETE, 0, 0},
    {4, SCAN_END, 0, 0},
    {5, SCAN_PAGE_UP, 0, 0},
    {6, SCAN_PAGE_DOWN, 0, 0},
    {7, SCAN_HOME, 0, 0},
    {8, SCAN_END, 0, 0},
    {11, 0, 1, 0},
    {12, 0, 2, 0},
    {13, 0, 3, 0},
    {14, 0, 4, 0},
    {15, 0, 5, 0},
    {17, 0, 6, 0},
    {18, 0, 7, 0},
    {19, 0, 8, 0},
    {20, 0, 9, 0},
    {21, 0, 10, 0},
    {25, 0, 3, MODIFIER_SHIFT},
    {26, 0, 4, MODIFIER_SHIFT},
    {28, 0, 5, MODIFIER_SHIFT},
    {29, 0, 6, MODIFIER_SHIFT},
    {31, 0, 7, MODIFIER_SHIFT},
    {32, 0, 8, MODIFIER_SHIFT},
    {33, 0, 9, MODIFIER_SHIFT},
    {34, 0, 10, MODIFIER_SHIFT},
};

constexpr sequence_result INCOMPLETE = {sequence_status::incomplete, 0};
constexpr sequence_result UNKNOWN = {sequence_status::unknown, 0};

sequence_result known(uint8_t scan_code) {
    return {sequence_status::key, scan_code};
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Parameters: "1;2" gives first 1 and modifier bits of 2 (shift).
struct parameters {
    int first = 0;
    int modifiers = 0;
};

// Reads "n;m" up to the end of the parameter bytes; false for a form
// that is not digits and semicolons.
bool read_parameters(const std::string& text, parameters* result) {
    int values[2] = {0, 0};
    int index = 0;
    for (char c : text) {
        if (c == ';') {
            if (++index > 1) {
                return false;
            }
        } else if (is_digit(c)) {
            values[index] = values[index] * 10 + (c - '0');
            if (values[index] > LARGEST_PARAMETER) {
                return false;
            }
        } else {
            return false;
        }
    }
    result->first = values[0];
    result->modifiers = values[1] > 1 ? values[1] - 1 : 0;
    return true;
}

sequence_result letter_key(char letter, int modifiers) {
    for (const final_letter& each : FINAL_LETTERS) {
        if (each.letter == letter) {
            return known(each.function_number != 0
                             ? function_key_scan(each.function_number, modifiers)
                             : each.scan_code);
        }
    }
    return UNKNOWN;
}

sequence_result tilde_key_of(const parameters& given) {
    for (const tilde_key& each : TILDE_KEYS) {
        if (each.number == given.first) {
            return known(each.function_number != 0
                             ? function_key_scan(each.function_number,
                                                 given.modifiers | each.fixed_modifiers)
                             : each.scan_code);
        }
    }
    return UNKNOWN;
}

// A CSI final byte lies in 0x40-0x7E; the bytes before it are parameters.
bool is_final_byte(char c) {
    return c >= CSI_FINAL_FIRST && c <= CSI_FINAL_LAST;
}

sequence_result decode_csi(const std::string& body) {
    // The Linux console's F1-F5: "[A" to "[E" after the introducer.
    if (!body.empty() && body[0] == CSI_INTRODUCER) {
        if (body.size() == 1) {
            return INCOMPLETE;
        }
        if (body.size() == 2 && body[1] >= 'A' && body[1] <= 'E') {
            return known(function_key_scan(body[1] - 'A' + 1, 0));
        }
        return UNKNOWN;
    }
    for (size_t i = 0; i < body.size(); ++i) {
        if (!is_final_byte(body[i])) {
            continue;
        }
        if (i + 1 != body.size()) {
            return UNKNOWN;
        }
        parameters given;
        if (!read_parameters(body.substr(0, i), &given)) {
            return UNKNOWN;
        }
        return body[i] == TILDE_FINAL ? tilde_key_of(given) : letter_key(body[i], given.modifiers);
    }
    return body.size() >= LONGEST_SEQUENCE ? UNKNOWN : INCOMPLETE;
}

// Alt with a printable key, as a terminal sends it: ESC and the character.
sequence_result alt_key(char c) {
    if (c >= 'a' && c <= 'z') {
        return known(LETTER_SCAN_CODES[c - 'a']);
    }
    if (c >= 'A' && c <= 'Z') {
        return known(LETTER_SCAN_CODES[c - 'A']);
    }
    if (is_digit(c)) {
        return known(static_cast<uint8_t>(SCAN_ALT_1 + (c - '1' + DIGIT_KEYS) % DIGIT_KEYS));
    }
    if (c == '-') {
        return known(SCAN_ALT_MINUS);
    }
    if (c == '=') {
        return known(SCAN_ALT_EQUALS);
    }
    const auto code = static_cast<unsigned char>(c);
    return code >= FIRST_PRINTABLE && code < ASCII_DELETE
               ? UNKNOWN
               : sequence_result{sequence_status::not_sequence, 0};
}

sequence_result decode_ss3(const std::string& body) {
    // Some terminals put a modifier digit before the final: "O2P".
    size_t digits = 0;
    while (digits < body.size() && is_digit(body[digits])) {
        ++digits;
    }
    if (digits == body.size()) {
        return digits > 1 ? UNKNOWN : INCOMPLETE;
    }
    if (digits + 1 != body.size()) {
        return UNKNOWN;
    }
    const int modifiers = digits == 1 && body[0] > '1' ? body[0] - '1' : 0;
    return letter_key(body[digits], modifiers);
}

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

sequence_result decode_escape_sequence(const std::string& after_escape) {
    if (after_escape.empty()) {
        return INCOMPLETE;
    }
    const std::string body = after_escape.substr(1);
    switch (after_escape[0]) {
        case CSI_INTRODUCER:
            return body.empty() ? INCOMPLETE : decode_csi(body);
        case SS3_INTRODUCER:
            return body.empty() ? INCOMPLETE : decode_ss3(body);
        default:
            return alt_key(after_escape[0]);
    }
}

sequence_result decode_lone_introducer(char introducer) {
    return alt_key(introducer);
}

}  // namespace pc_host::detail
