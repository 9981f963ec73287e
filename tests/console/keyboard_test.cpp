// Key reads, the waiting test and the upper-case mapping of the prompts.
#include "console/keyboard.h"

#include "machine_fixture.h"

namespace console_test {
namespace {

using KeyboardTest = machine_test;

TEST_F(KeyboardTest, KeysComeInOrderAndWaitingDoesNotTakeThem) {
    pc_host::queue_keys(std::string("y\0;\x1b", 4));
    EXPECT_TRUE(console::key_waiting());
    EXPECT_TRUE(console::key_waiting());
    EXPECT_EQ(pc_host::keys_left(), 4u);
    EXPECT_EQ(console::read_key(), 'y');
    // A function key (F1) arrives as 0 and then its scan code.
    EXPECT_EQ(console::read_key(), console::KEY_EXTENDED);
    EXPECT_EQ(console::read_key(), 0x3B);
    EXPECT_EQ(console::read_key(), console::KEY_ESC);
    EXPECT_EQ(pc_host::keys_left(), 0u);
}

TEST_F(KeyboardTest, ToUpperAsciiChangesAToZOnly) {
    struct upper_case {
        uint8_t in;
        uint8_t out;
    };
    const upper_case cases[] = {
        {'a', 'A'}, {'m', 'M'}, {'z', 'Z'},   {'y', 'Y'},   {'n', 'N'},   {'A', 'A'},
        {'Z', 'Z'}, {'`', '`'}, {'{', '{'},   {'@', '@'},   {'[', '['},   {'1', '1'},
        {0, 0},     {27, 27},   {0x81, 0x81}, {0xE1, 0xE1}, {0xFA, 0xFA}, {0xFF, 0xFF},
    };
    for (const upper_case& c : cases) {
        EXPECT_EQ(console::to_upper_ascii(c.in), c.out) << "code " << int(c.in);
    }
}

}  // namespace
}  // namespace console_test
