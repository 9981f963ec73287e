// Keys on the virtual PC: the queue that tests and redirected input fill,
// and the decoding of what a terminal sends for function and cursor keys.
#include <gtest/gtest.h>

#include <string>

#include "pc/host/key_decoder.h"
#include "pc/host/machine.h"
#include "pc/pc.h"

// Last: its function-like macros must not meet the headers above.
#include <curses.h>

namespace {

using pc_host::detail::decode_escape_sequence;
using pc_host::detail::dos_key;
using pc_host::detail::sequence_status;

constexpr uint8_t ESC = 27;

class KeysTest : public ::testing::Test {
  protected:
    void SetUp() override { pc_host::reset_machine(); }
};

TEST_F(KeysTest, QueuedKeysArriveInOrderByteByByte) {
    pc_host::queue_keys(std::string("y\0\x3Bn", 4));
    EXPECT_EQ(pc_host::keys_left(), 4u);
    EXPECT_EQ(pc::dos_read_key(), 'y');
    EXPECT_EQ(pc::dos_read_key(), 0);
    EXPECT_EQ(pc::dos_read_key(), 0x3B);
    EXPECT_EQ(pc_host::keys_left(), 1u);
    EXPECT_EQ(pc::dos_read_key(), 'n');
    EXPECT_EQ(pc_host::keys_left(), 0u);
}

TEST_F(KeysTest, KeyWaitingLeavesTheKeyForTheNextRead) {
    pc_host::queue_keys("Y");
    EXPECT_TRUE(pc::dos_key_waiting());
    EXPECT_TRUE(pc::dos_key_waiting());
    EXPECT_EQ(pc_host::keys_left(), 1u);
    EXPECT_EQ(pc::dos_read_key(), 'Y');
}

TEST_F(KeysTest, UsedUpInputReadsAsEscAndAlwaysHasAKeyWaiting) {
    pc_host::queue_keys("n");
    EXPECT_EQ(pc::dos_read_key(), 'n');
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pc::dos_key_waiting());
        EXPECT_EQ(pc::dos_read_key(), ESC);
    }
    EXPECT_EQ(pc_host::keys_left(), 0u);
}

TEST_F(KeysTest, CtrlCFromQueuedInputIsAnOrdinaryKey) {
    // Break handling is for the keyboard; redirected input delivers the byte.
    pc_host::queue_keys("\x03");
    EXPECT_EQ(pc::dos_read_key(), 3);
}

TEST_F(KeysTest, ResetMachineEmptiesTheQueue) {
    pc_host::queue_keys("abc");
    pc_host::reset_machine();
    EXPECT_EQ(pc_host::keys_left(), 0u);
    EXPECT_EQ(pc::dos_read_key(), ESC);
}

// ------------------------------------------------- escape sequences

struct sequence_case {
    const char* name;
    std::string after_escape;
    sequence_status status;
    uint8_t scan_code;
};

class EscapeSequence : public ::testing::TestWithParam<sequence_case> {};

TEST_P(EscapeSequence, DecodesToTheStatusAndScanCode) {
    const auto decoded = decode_escape_sequence(GetParam().after_escape);
    EXPECT_EQ(decoded.status, GetParam().status);
    if (GetParam().status == sequence_status::key) {
        EXPECT_EQ(decoded.scan_code, GetParam().scan_code);
    }
}

constexpr auto KEY = sequence_status::key;
constexpr auto MORE = sequence_status::incomplete;
constexpr auto DROP = sequence_status::unknown;
constexpr auto NOT_SEQUENCE = sequence_status::not_sequence;

INSTANTIATE_TEST_SUITE_P(
    Terminals, EscapeSequence,
    ::testing::Values(
        // Cursor keys, CSI and SS3 (application mode).
        sequence_case{"csi_up", "[A", KEY, 0x48}, sequence_case{"csi_down", "[B", KEY, 0x50},
        sequence_case{"csi_right", "[C", KEY, 0x4D}, sequence_case{"csi_left", "[D", KEY, 0x4B},
        sequence_case{"csi_home", "[H", KEY, 0x47}, sequence_case{"csi_end", "[F", KEY, 0x4F},
        sequence_case{"ss3_up", "OA", KEY, 0x48}, sequence_case{"ss3_end", "OF", KEY, 0x4F},
        sequence_case{"shift_up_is_up", "[1;2A", KEY, 0x48},
        // VT220 editing keys.
        sequence_case{"home_1", "[1~", KEY, 0x47}, sequence_case{"insert", "[2~", KEY, 0x52},
        sequence_case{"delete", "[3~", KEY, 0x53}, sequence_case{"end_4", "[4~", KEY, 0x4F},
        sequence_case{"page_up", "[5~", KEY, 0x49}, sequence_case{"page_down", "[6~", KEY, 0x51},
        sequence_case{"rxvt_home", "[7~", KEY, 0x47}, sequence_case{"rxvt_end", "[8~", KEY, 0x4F},
        // Function keys in their three spellings.
        sequence_case{"ss3_f1", "OP", KEY, 0x3B}, sequence_case{"ss3_f4", "OS", KEY, 0x3E},
        sequence_case{"vt_f1", "[11~", KEY, 0x3B}, sequence_case{"vt_f5", "[15~", KEY, 0x3F},
        sequence_case{"vt_f6", "[17~", KEY, 0x40}, sequence_case{"vt_f10", "[21~", KEY, 0x44},
        sequence_case{"linux_f1", "[[A", KEY, 0x3B}, sequence_case{"linux_f5", "[[E", KEY, 0x3F},
        // Modified function keys.
        sequence_case{"shift_f1_csi", "[1;2P", KEY, 0x54},
        sequence_case{"shift_f1_ss3", "O2P", KEY, 0x54},
        sequence_case{"shift_f5", "[15;2~", KEY, 0x58},
        sequence_case{"shift_f10", "[21;2~", KEY, 0x5D},
        sequence_case{"rxvt_shift_f3", "[25~", KEY, 0x56},
        sequence_case{"rxvt_shift_f10", "[34~", KEY, 0x5D},
        sequence_case{"ctrl_f1", "[1;5P", KEY, 0x5E}, sequence_case{"alt_f1", "[1;3P", KEY, 0x68},
        sequence_case{"ctrl_alt_f2_ranks_alt_first", "[1;7Q", KEY, 0x69},
        sequence_case{"shift_tab", "[Z", KEY, 0x0F},
        // Prefixes wait for more.
        sequence_case{"nothing_yet", "", MORE, 0}, sequence_case{"csi_only", "[", MORE, 0},
        sequence_case{"ss3_only", "O", MORE, 0}, sequence_case{"csi_params", "[1;2", MORE, 0},
        sequence_case{"vt_digits", "[15", MORE, 0}, sequence_case{"linux_prefix", "[[", MORE, 0},
        // Keys the PC does not have, or broken forms: dropped whole.
        sequence_case{"f11", "[23~", DROP, 0}, sequence_case{"f12", "[24~", DROP, 0},
        sequence_case{"unknown_number", "[99~", DROP, 0},
        sequence_case{"unknown_final", "[5x", DROP, 0},
        sequence_case{"bytes_after_final", "[Ax", DROP, 0},
        sequence_case{"three_parameters", "[1;2;3~", DROP, 0},
        sequence_case{"runaway", "[" + std::string(20, '1'), DROP, 0},
        sequence_case{"linux_unknown", "[[Z", DROP, 0},
        // A printable key after ESC is Alt with that key, as the PC gives it.
        sequence_case{"alt_y", "y", KEY, 0x15}, sequence_case{"alt_shift_n", "N", KEY, 0x31},
        sequence_case{"alt_a", "a", KEY, 0x1E}, sequence_case{"alt_z", "z", KEY, 0x2C},
        sequence_case{"alt_1", "1", KEY, 0x78}, sequence_case{"alt_0", "0", KEY, 0x81},
        sequence_case{"alt_minus", "-", KEY, 0x82}, sequence_case{"alt_equals", "=", KEY, 0x83},
        sequence_case{"alt_comma_has_no_pc_code", ",", DROP, 0},
        // Esc followed by a control key: both are keys of their own.
        sequence_case{"esc_then_esc", "\x1B", NOT_SEQUENCE, 0},
        sequence_case{"esc_then_enter", "\r", NOT_SEQUENCE, 0}),
    [](const ::testing::TestParamInfo<sequence_case>& test) {
        return std::string(test.param.name);
    });

TEST(LoneIntroducer, IsAltWithThatKey) {
    const auto alt_o = pc_host::detail::decode_lone_introducer('O');
    EXPECT_EQ(alt_o.status, KEY);
    EXPECT_EQ(alt_o.scan_code, 0x18);
    EXPECT_EQ(pc_host::detail::decode_lone_introducer('[').status, DROP);
}

// ------------------------------------------------- keys as curses reports them

// The key's codes are exactly count of (first, second).
void expect_codes(const dos_key& key, uint8_t count, uint8_t first, uint8_t second) {
    ASSERT_EQ(key.count, count);
    if (key.count > 0) {
        EXPECT_EQ(key.codes[0], first);
    }
    if (key.count > 1) {
        EXPECT_EQ(key.codes[1], second);
    }
}

struct curses_case {
    int key_code;
    uint8_t count;
    uint8_t first;
    uint8_t second;
};

class CursesKey : public ::testing::TestWithParam<curses_case> {};

TEST_P(CursesKey, MapsToDosCodes) {
    expect_codes(pc_host::detail::dos_key_from_curses(GetParam().key_code), GetParam().count,
                 GetParam().first, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CursesKey,
    ::testing::Values(curses_case{KEY_F(1), 2, 0, 0x3B}, curses_case{KEY_F(10), 2, 0, 0x44},
                      curses_case{KEY_F(13), 2, 0, 0x54},  // Shift+F1 in xterm's terminfo
                      curses_case{KEY_F(22), 2, 0, 0x5D},  // Shift+F10
                      curses_case{KEY_F(25), 2, 0, 0x5E},  // Ctrl+F1
                      curses_case{KEY_F(49), 2, 0, 0x68},  // Alt+F1
                      curses_case{KEY_F(11), 0, 0, 0}, curses_case{KEY_F(12), 0, 0, 0},
                      curses_case{KEY_UP, 2, 0, 0x48}, curses_case{KEY_DOWN, 2, 0, 0x50},
                      curses_case{KEY_LEFT, 2, 0, 0x4B}, curses_case{KEY_RIGHT, 2, 0, 0x4D},
                      curses_case{KEY_HOME, 2, 0, 0x47}, curses_case{KEY_END, 2, 0, 0x4F},
                      curses_case{KEY_PPAGE, 2, 0, 0x49}, curses_case{KEY_NPAGE, 2, 0, 0x51},
                      curses_case{KEY_IC, 2, 0, 0x52}, curses_case{KEY_DC, 2, 0, 0x53},
                      curses_case{KEY_ENTER, 1, 13, 0}, curses_case{KEY_BACKSPACE, 1, 8, 0},
                      curses_case{KEY_MOUSE, 0, 0, 0}));

struct character_case {
    char32_t character;
    uint8_t count;
    uint8_t code;
    uint8_t scan_code = 0;  // of an extended key (count 2)
};

class TypedCharacter : public ::testing::TestWithParam<character_case> {};

TEST_P(TypedCharacter, MapsToItsPcCode) {
    expect_codes(pc_host::detail::dos_key_from_character(GetParam().character), GetParam().count,
                 GetParam().code, GetParam().scan_code);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, TypedCharacter,
    ::testing::Values(character_case{U'y', 1, 'y'},
                      character_case{U'\n', 1, 13},  // Enter in raw mode
                      character_case{U'\r', 1, 13}, character_case{0x7F, 1, 8},  // Backspace as DEL
                      character_case{0x08, 1, 8}, character_case{0x03, 1, 3},    // Ctrl-C, a break
                      character_case{0x00, 2, 0, 0x03},  // Ctrl-@: the extended Ctrl-2
                      character_case{0x1B, 1, 27}, character_case{U'é', 1, 0x82},   // code page 437
                      character_case{U'│', 1, 0xB3}, character_case{U'€', 0, 0}));  // none in 437

}  // namespace
