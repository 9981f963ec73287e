// Keys on the virtual PC: the queue that tests and redirected input fill,
// and the DOS codes of the keys curses reports and of the characters typed.
#include <gtest/gtest.h>

#include <string>

#include "pc/host/key_decoder.h"
#include "pc/host/machine.h"
#include "pc/pc.h"

// Last: its function-like macros must not meet the headers above.
#include <curses.h>

namespace {

using pc_host::detail::dos_key;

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

// ------------------------------------------------- Alt as the ESC prefix

TEST(AltPrefix, GivesThePcAltScanCodeOfTheKeyAfterEsc) {
    struct alt_case {
        char32_t character;
        uint8_t scan_code;  // 0: the PC has no Alt code for it
    };
    const alt_case cases[] = {
        {U'y', 0x15}, {U'N', 0x31}, {U'a', 0x1E}, {U'z', 0x2C}, {U'O', 0x18},
        {U'1', 0x78}, {U'9', 0x80}, {U'0', 0x81}, {U'-', 0x82}, {U'=', 0x83},
        {U',', 0},    {U'[', 0},    {U'~', 0},    {U'@', 0},
    };
    for (const alt_case& c : cases) {
        EXPECT_EQ(pc_host::detail::alt_scan_code(c.character), c.scan_code)
            << static_cast<char>(c.character);
    }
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
