// Command lines reach the interpreter as they are given.
#include "console/command.h"

#include "machine_fixture.h"

namespace console_test {
namespace {

using CommandTest = drive_test;

TEST_F(CommandTest, EachCommandLineGoesToTheInterpreterInOrder) {
    write_host_file("A.TXT", "a\r\n");
    console::run_command("copy c:\\a.txt c:\\b.txt");
    console::run_command("cls");
    EXPECT_EQ(pc_host::command_log(),
              (std::vector<std::string>{"copy c:\\a.txt c:\\b.txt", "cls"}));
    EXPECT_EQ(read_host_file("B.TXT"), "a\r\n");
    // "cls" ran after the copy's message and left a blank screen.
    EXPECT_EQ(pc_host::screen_row(0), std::string(80, ' '));
    EXPECT_EQ(pc_host::cursor_row(), 0);
}

}  // namespace
}  // namespace console_test
