// Standard output: LF written as CR LF, everything else byte for byte.
#include "console/output.h"

#include <string>

#include "machine_fixture.h"

namespace console_test {
namespace {

class OutputTest : public machine_test {
  protected:
    void SetUp() override {
        machine_test::SetUp();
        pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
    }
};

TEST_F(OutputTest, NewlinesGoOutAsCrLf) {
    console::print("one\ntwo\n\nend");
    console::print("");
    EXPECT_EQ(pc_host::redirected_output(), "one\r\ntwo\r\n\r\nend");
}

TEST_F(OutputTest, PrintBytesCarriesNulAndCrAsTheyAre) {
    const char data[] = {'a', '\0', 'b', '\r', '\n', '\x1A', 'c'};
    console::print_bytes(data, sizeof data);
    EXPECT_EQ(pc_host::redirected_output(), std::string("a\0b\r\r\n\x1A"
                                                        "c",
                                                        8));
}

TEST_F(OutputTest, PrintFormatFormatsAndTranslates) {
    console::print_format("%s %d%%\n", "Copied", int32_t{100});
    console::print_format("\n");
    EXPECT_EQ(pc_host::redirected_output(), "Copied 100%\r\n\r\n");
}

TEST_F(OutputTest, LongTextWithManyNewlinesKeepsEveryByte) {
    // Long enough to cross every internal buffer, with a newline at every
    // place a buffer could end.
    std::string text;
    std::string expected;
    for (int i = 0; i < 700; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        text += c;
        expected += c;
        if (i % 3 == 0) {
            text += '\n';
            expected += "\r\n";
        }
    }
    console::print(text.c_str());
    console::print_format("%s", text.c_str());
    EXPECT_EQ(pc_host::redirected_output(), expected + expected);
}

TEST_F(OutputTest, OnTheScreenANewlineStartsTheNextRow) {
    pc_host::set_stdout_mode(pc_host::stdout_mode::screen);
    console::print("ab\ncd");
    EXPECT_EQ(pc_host::screen_row(0).substr(0, 3), "ab ");
    EXPECT_EQ(pc_host::screen_row(1).substr(0, 3), "cd ");
    EXPECT_EQ(pc_host::cursor_row(), 1);
    EXPECT_EQ(pc_host::cursor_column(), 2);
}

}  // namespace
}  // namespace console_test
