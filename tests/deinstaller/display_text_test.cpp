// How a startup-file line is made safe to draw on its row.
#include <gtest/gtest.h>

#include <string>

#include "deinstaller/display_text.h"

namespace {

struct display_case {
    const char* name;
    std::string prefix;
    std::string line;
    std::string shown;
};

const display_case CASES[] = {
    {"newline removed", "", "C:\\DOS\\MSCDEX.EXE\n", "C:\\DOS\\MSCDEX.EXE"},
    {"tabs become blanks", "", "LH\tMSCDEX\t/D:X\n", "LH MSCDEX /D:X"},
    {"NUL shown as a dot", "", std::string("A\0B\n", 4), "A.B"},
    {"control codes shown as dots", "",
     "A\x1b\x07\r\x7f"
     "B\n",
     "A....B"},
    {"PC glyphs kept", "", "\xb3\xc4\xdb\n", "\xb3\xc4\xdb"},
    {"last character removed without a newline", "", "MSCDEX", "MSCDE"},
    {"empty line", "", "\n", ""},
    {"nothing read", "", "", ""},
    {"prefix in front", "Rem ", "MSCDEX\n", "Rem MSCDEX"},
    {"cut at 80 columns", "", std::string(255, 'x'), std::string(80, 'x')},
    {"cut at 80 columns with the prefix", "Rem ", std::string(200, 'y') + "\n",
     "Rem " + std::string(76, 'y')},
    {"exactly 80 columns", "", std::string(80, 'z') + "\n", std::string(80, 'z')},
};

TEST(DisplayText, ShowsEveryByteSafelyWithinTheRow) {
    for (const display_case& c : CASES) {
        char out[unhook::DISPLAY_TEXT_SIZE + 8];
        std::string guard(sizeof out, '#');
        guard.copy(out, sizeof out);
        unhook::make_display_text(c.prefix.c_str(), c.line.data(), c.line.size(), out);
        EXPECT_EQ(std::string(out), c.shown) << c.name;
        // Nothing is written past the text's terminator.
        const size_t end = std::string(out).size() + 1;
        EXPECT_EQ(std::string(out + end, sizeof out - end), guard.substr(end)) << c.name;
    }
}

}  // namespace
