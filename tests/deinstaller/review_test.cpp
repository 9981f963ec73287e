// The line dialogue of both reviews and what they write into the new copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "unhook_machine.h"

namespace unhook_test {
namespace {

constexpr char MSCDEX_LINE[] = "C:\\DOS\\MSCDEX.EXE /D:MSCD001\r\n";
constexpr char MSCDEX_SHOWN[] = "C:\\DOS\\MSCDEX.EXE /D:MSCD001";
constexpr char PROMPT[] =
    "Hit \"Y\" to disable the following command line, or \"N\" to skip.  Y/N => ?";

using ReviewTest = unhook_machine;

struct answer_case {
    const char* name;
    std::string keys;  // at the line question, then at the commit question
    bool disabled;
};

TEST_F(ReviewTest, AnswersAtTheLineQuestion) {
    const answer_case cases[] = {
        {"Y", "YY", true},
        {"lower-case y", "yy", true},
        {"N", "N", false},
        {"lower-case n", "n", false},
        {"ignored keys, then Y", std::string("x\r 1", 4) + std::string("\0;", 2) + "YY", true},
        {"ignored keys, then N", "q?N", false},
    };
    const std::string before = std::string("@ECHO OFF\r\n") + MSCDEX_LINE + "PATH C:\\DOS\r\n";
    for (const answer_case& c : cases) {
        fresh_machine();
        write_file("AUTOEXEC.BAT", before);
        write_file("CONFIG.SYS", PLAIN_CONFIG);
        const pc_host::run_result result = run_unhook(c.keys);
        EXPECT_EQ(result.exit_code, 0) << c.name;
        const std::string expected =
            c.disabled ? "@ECHO OFF\r\n" + disabled_autoexec_line(MSCDEX_LINE) + "PATH C:\\DOS\r\n"
                       : before;
        EXPECT_EQ(read_file("AUTOEXEC.BAT"), expected) << c.name;
        EXPECT_EQ(pc_host::keys_left(), 0u) << c.name << ": every key was read";
    }
}

TEST_F(ReviewTest, ConfigDisabledFormHasNoBlankBeforeTheDate) {
    const std::string line = "DEVICE=C:\\FDATACD.SYS /D:MSCD000\r\n";
    write_file("AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
    write_file("CONFIG.SYS", "FILES=30\r\n" + line + "BUFFERS=20");
    run_unhook("YY");
    EXPECT_EQ(read_file("CONFIG.SYS"), "FILES=30\r\n" + disabled_config_line(line) + "BUFFERS=20");
    EXPECT_EQ(read_file("AUTOEXEC.BAT"), "PATH C:\\DOS\r\n");
}

TEST_F(ReviewTest, EscAtALineEndsTheProgramAndKeepsWhatWasWritten) {
    const std::string autoexec = std::string("@ECHO OFF\r\n") + MSCDEX_LINE +
                                 "LH C:\\TORV_ZK\\CORELCDX.COM\r\n" + "PATH C:\\DOS\r\n" +
                                 "C:\\DOS\\MSCDEX.EXE /D:MSCD002\r\nSET TEMP=C:\\\r\n";
    write_file("AUTOEXEC.BAT", autoexec);
    write_file("CONFIG.SYS", PLAIN_CONFIG);
    const pc_host::run_result result = run_unhook(std::string("yn") + ESC);

    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.ended_by_end_process);
    EXPECT_EQ(read_file("AUTOEXEC.BAT"), autoexec);
    EXPECT_EQ(read_file("AUTOEXEC.NEW"), "@ECHO OFF\r\n" + disabled_autoexec_line(MSCDEX_LINE) +
                                             "LH C:\\TORV_ZK\\CORELCDX.COM\r\nPATH C:\\DOS\r\n");
    EXPECT_EQ(commands(), std::vector<std::string>{"cls"});
    EXPECT_EQ(pc_host::open_handle_count(), 0);

    // The prompt, its mark with the last key echoed in its place.
    EXPECT_EQ(row_text(12).substr(0, 71), std::string(PROMPT).substr(0, 71));
    EXPECT_EQ(pc_host::screen_cell(12, 71).character, 27);
    EXPECT_TRUE(cells_have_attribute(12, 0, 71, console::ATTR_GREY));
    EXPECT_EQ(pc_host::screen_cell(12, 71).attribute, console::ATTR_BLINK_GREY);
    // The first line disabled, the second kept, the third still asked.
    EXPECT_EQ(row_text(13), "");
    EXPECT_EQ(row_text(14), std::string("Rem ") + MSCDEX_SHOWN);
    EXPECT_TRUE(cells_have_attribute(14, 0, 4 + 28, console::ATTR_BRIGHT_WHITE));
    EXPECT_EQ(row_text(15), "LH C:\\TORV_ZK\\CORELCDX.COM");
    EXPECT_TRUE(cells_have_attribute(15, 0, 26, console::ATTR_GREY));
    EXPECT_EQ(row_text(16), "C:\\DOS\\MSCDEX.EXE /D:MSCD002");
    EXPECT_TRUE(cells_have_attribute(16, 0, 28, console::ATTR_BLINK_GREY));
    EXPECT_EQ(pc_host::cursor_row(), 23);
    EXPECT_EQ(pc_host::cursor_column(), 0);
    EXPECT_TRUE(pc_host::cursor_visible());
}

TEST_F(ReviewTest, ShownRowsTurnOverAfterEightMatches) {
    // A line with two matches moves the next line two rows down; the ninth
    // match lands on the row of the first.
    std::string autoexec = "MSCDEX MSCDEX 2\r\n";
    for (int i = 3; i <= 9; ++i) {
        autoexec += "MSCDEX " + std::to_string(i) + "\r\n";
    }
    write_file("AUTOEXEC.BAT", autoexec);
    write_file("CONFIG.SYS", PLAIN_CONFIG);
    run_unhook(std::string("nnnnnnn") + ESC);

    EXPECT_EQ(row_text(15), "MSCDEX MSCDEX 2");
    for (int count = 3; count <= 7; ++count) {
        EXPECT_EQ(row_text(12 + count + 1), "MSCDEX " + std::to_string(count));
    }
    EXPECT_EQ(row_text(13), "MSCDEX 8") << "count 8 wraps to the first row";
    EXPECT_EQ(row_text(20), "MSCDEX 7");
    EXPECT_TRUE(cells_have_attribute(13, 0, 8, console::ATTR_GREY));
    EXPECT_EQ(row_text(14), "MSCDEX 9");
    EXPECT_TRUE(cells_have_attribute(14, 0, 8, console::ATTR_BLINK_GREY));
}

TEST_F(ReviewTest, OddBytesAreShownSafelyAndWrittenUnchanged) {
    const std::string odd = std::string("LH\tC:\\DOS\\MSCDEX.EXE\t/D:\0X\x1b\r\n", 29);
    write_file("AUTOEXEC.BAT", odd + MSCDEX_LINE);
    write_file("CONFIG.SYS", PLAIN_CONFIG);
    run_unhook(std::string("Y") + ESC);

    EXPECT_EQ(row_text(14), "Rem LH C:\\DOS\\MSCDEX.EXE /D:.X.");
    EXPECT_EQ(read_file("AUTOEXEC.NEW"), disabled_autoexec_line(odd));
}

TEST_F(ReviewTest, LongLineComesInPiecesAndStaysWithinTheRow) {
    const std::string head = "C:\\DOS\\MSCDEX.EXE /D:MSCD001 /L:";
    const std::string long_line = head + std::string(300 - head.size(), 'x');
    const std::string first_piece = long_line.substr(0, 255);
    write_file("AUTOEXEC.BAT", long_line + "\r\n" + MSCDEX_LINE);
    write_file("CONFIG.SYS", PLAIN_CONFIG);
    run_unhook(std::string("Y") + ESC);

    // The first piece, disabled, fills its row to column 79 and no further.
    EXPECT_EQ(pc_host::screen_row(14), "Rem " + first_piece.substr(0, 76));
    EXPECT_TRUE(cells_have_attribute(14, 0, 80, console::ATTR_BRIGHT_WHITE));
    EXPECT_EQ(row_text(15), MSCDEX_SHOWN);
    // Its disabled form (the longest output text) is written whole, and the
    // rest of the line follows it as a piece of its own.
    EXPECT_EQ(read_file("AUTOEXEC.NEW"), disabled_autoexec_line(long_line) + "\r\n");
}

// A machine without AUTOEXEC.BAT (FreeDOS, Windows 9x) still has its
// CONFIG.SYS drivers reviewed: the missing file counts as one without
// matching lines, and nothing is made in its name.
TEST_F(ReviewTest, AMissingAutoexecIsReviewedAsAnEmptyFile) {
    const std::string line = "DEVICE=C:\\CDROM.SYS /D:MSCD001\r\n";
    write_file("CONFIG.SYS", line);
    const pc_host::run_result result = run_unhook("YY");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_file("CONFIG.SYS"), disabled_config_line(line));
    EXPECT_EQ(read_file("CONFIG.KQ0"), line);
    EXPECT_FALSE(file_exists("AUTOEXEC.BAT"));
    EXPECT_FALSE(file_exists("AUTOEXEC.NEW"));
    EXPECT_EQ(commands(), (std::vector<std::string>{
                              "cls", "del c:\\autoexec.new", "copy c:\\config.sys c:\\config.kq0",
                              "copy C:\\config.new c:\\config.sys", "del C:\\config.new"}));
    EXPECT_EQ(row_text(12), "Deinstallation finished!");
    EXPECT_EQ(row_text(14), "Original AUTOEXEC.BAT was not modified.");
    EXPECT_EQ(row_text(16), "Original CONFIG.SYS has been saved as below.");
    EXPECT_EQ(pc_host::open_handle_count(), 0);
}

TEST_F(ReviewTest, FileWithoutMatchesIsCopiedWithoutAQuestion) {
    for (const std::string& autoexec : {std::string(""), std::string("@ECHO OFF\nPATH C:\\DOS")}) {
        fresh_machine();
        write_file("AUTOEXEC.BAT", autoexec);
        write_file("CONFIG.SYS", PLAIN_CONFIG);
        pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
        run_unhook("");
        EXPECT_EQ(commands(),
                  (std::vector<std::string>{"cls", "del c:\\autoexec.new", "del C:\\config.new"}));
        EXPECT_EQ(read_file("AUTOEXEC.BAT"), autoexec);
        EXPECT_FALSE(file_exists("AUTOEXEC.NEW"));
        EXPECT_FALSE(file_exists("CONFIG.NEW"));
        EXPECT_NE(pc_host::redirected_output().find("MSCDEX not installed."), std::string::npos);
        EXPECT_EQ(row_text(12), "");
    }
}

TEST_F(ReviewTest, CountsOf255AndMoreAreReadInFull) {
    // 255 matches must not end the program, 256 must not count as none, and
    // a count past 65,535 must not run over to 0.
    for (const int matches : {255, 256, 65536}) {
        fresh_machine();
        std::string autoexec;
        std::string keys;
        int left = matches;
        while (left > 0) {
            // Up to 42 matches in a 255-character piece.
            const int here = left < 42 ? left : 42;
            std::string line;
            for (int i = 0; i < here; ++i) {
                line += "mscdex";
            }
            autoexec += line + "\r\n";
            keys += 'N';
            left -= here;
        }
        write_file("AUTOEXEC.BAT", autoexec);
        write_file("CONFIG.SYS", PLAIN_CONFIG);
        pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
        run_unhook(keys);
        EXPECT_EQ(pc_host::redirected_output().find("MSCDEX not installed."), std::string::npos)
            << matches;
        EXPECT_EQ(commands().back(), "del C:\\config.new") << matches;
        // Redirected output does not clear rows, so only the text is checked.
        EXPECT_EQ(row_text(13).substr(0, 35), "CD-ROM device driver not installed.") << matches;
    }
}

}  // namespace
}  // namespace unhook_test
