// The CD-ROM extension choice, C:\autoexec.new as the AUTOEXEC.BAT rewriter
// writes it, and every way the rewrite can fail.
#include <gtest/gtest.h>

#include <string>

#include "console/text_file.h"
#include "installer/autoexec_rewriter.h"
#include "installer/cd_extension.h"
#include "pc/pc.h"
#include "tests/installer/installer_machine.h"
#include "tests/installer/installer_texts.h"

namespace zkinst_test {
namespace {

const std::string CORELCDX_CHOSEN_TEXT =
    "MSCDEX.EXE is not in C:\\DOS directory. \nCorelCDX.exe will be installed. \n";

const std::string ACTIVE_ELSEWHERE_TEXT =
    "\nA CD-ROM extension is active, but MSCDEX.EXE is not in C:\\DOS directory.\n";

enum class mscdex_file { absent, present, read_only };

struct extension_case {
    const char* name;
    uint16_t active_drives;
    mscdex_file file;
    zkinst::cd_extension choice;
    std::string text;
};

class ExtensionChoice : public installer_machine {};

TEST_F(ExtensionChoice, MscdexOnlyWhenTheFileIsInCDos) {
    const extension_case cases[] = {
        // The line must name a program that is there: an active extension
        // may be SHSUCDX, or an MSCDEX kept in C:\WINDOWS\COMMAND.
        {"active, file absent", 1, mscdex_file::absent, zkinst::cd_extension::corelcdx,
         ACTIVE_ELSEWHERE_TEXT + "CorelCDX.exe will be installed. \n"},
        {"active, file read-only", 1, mscdex_file::read_only, zkinst::cd_extension::corelcdx,
         ACTIVE_ELSEWHERE_TEXT + "CorelCDX.exe will be installed. \n"},
        {"active, file present", 2, mscdex_file::present, zkinst::cd_extension::mscdex,
         "\nActive device driver MSCDEX detected. CorelCDX driver will not be installed.\n"},
        {"file present", 0, mscdex_file::present, zkinst::cd_extension::mscdex,
         "MSCDEX.EXE is in C:\\DOS directory, MSCDEX.EXE installed.\n"},
        {"file read-only", 0, mscdex_file::read_only, zkinst::cd_extension::corelcdx,
         CORELCDX_CHOSEN_TEXT},
        {"file absent", 0, mscdex_file::absent, zkinst::cd_extension::corelcdx,
         CORELCDX_CHOSEN_TEXT},
    };
    for (const extension_case& c : cases) {
        pc_host::set_mscdex_drives(c.active_drives);
        if (c.file != mscdex_file::absent) {
            write_c("DOS/MSCDEX.EXE", "MZ");
        }
        if (c.file == mscdex_file::read_only) {
            make_read_only(on_c("DOS/MSCDEX.EXE"));
        }
        EXPECT_EQ(zkinst::choose_cd_extension(), c.choice) << c.name;
        EXPECT_EQ(output(), dos_text(c.text)) << c.name;
        EXPECT_EQ(pc_host::open_handle_count(), 0) << c.name;
        start_afresh();
    }
}

TEST_F(ExtensionChoice, ChoiceTextsOnScreenTakeOneOrTwoRows) {
    pc_host::set_stdout_mode(pc_host::stdout_mode::screen);
    pc_host::set_mscdex_drives(1);
    write_c("DOS/MSCDEX.EXE", "MZ");
    zkinst::detect_mscdex();
    std::filesystem::remove(on_c("DOS/MSCDEX.EXE"));
    EXPECT_EQ(pc_host::screen_row(0), std::string(80, ' '));
    EXPECT_EQ(pc_host::screen_row(1).substr(0, 38), "Active device driver MSCDEX detected. ");
    EXPECT_EQ(pc_host::cursor_row(), 2);

    pc_host::set_mscdex_drives(0);
    zkinst::detect_mscdex();
    EXPECT_EQ(pc_host::screen_row(2).substr(0, 39), "MSCDEX.EXE is not in C:\\DOS directory. ");
    EXPECT_EQ(pc_host::screen_row(3).substr(0, 32), "CorelCDX.exe will be installed. ");
    EXPECT_EQ(pc_host::cursor_row(), 4);
    EXPECT_EQ(pc_host::cursor_column(), 0);
}

class AutoexecRewriter : public installer_machine {
  protected:
    std::string rewrite(const std::string& autoexec) {
        write_c("AUTOEXEC.BAT", autoexec);
        const pc_host::run_result result = run_step(zkinst::rewrite_autoexec_bat);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_FALSE(result.ended_by_end_process);
        EXPECT_EQ(read_c("AUTOEXEC.BAT"), autoexec) << "AUTOEXEC.BAT is only read";
        EXPECT_EQ(pc_host::open_handle_count(), 0);
        return read_c("AUTOEXEC.NEW");
    }
};

struct whole_file_case {
    const char* name;
    std::string autoexec;
    std::string expected;
};

TEST_F(AutoexecRewriter, PutsTheExtensionLineFirstAndWritesTheWholeFile) {
    const std::string long_piece(255, 'x');
    const std::string mscdex_tail = "MSCDEX.EXE /D:MSCD001" + std::string(24, 'y');
    const std::string long_line = "LH C:\\" + std::string(228, 'D') + "\\MSCDEX.EXE /D:X";
    const std::string first_install = dos6_autoexec_installed_lines(CORELCDX_LINE);
    const whole_file_case cases[] = {
        {"empty file", "", dos_text(CORELCDX_LINE)},
        {"no extension line", "@ECHO OFF\r\nPATH C:\\DOS\r\n",
         dos_text(CORELCDX_LINE + "@ECHO OFF\nPATH C:\\DOS\n")},
        {"typical DOS 6 file", DOS6_AUTOEXEC, dos_text(first_install)},
        {"second installation", dos_text(first_install),
         dos_text(CORELCDX_LINE + MARKER_LINE + "Rem " + first_install)},
        {"300 characters: two pieces judged apart", dos_text(long_piece + mscdex_tail + "\n"),
         dos_text(CORELCDX_LINE + long_piece + MARKER_LINE + "Rem " + mscdex_tail + "\n")},
        {"250 characters: a REM form over 255", dos_text(long_line + "\n"),
         dos_text(CORELCDX_LINE + MARKER_LINE + "Rem " + long_line + "\n")},
        {"LF line ends", "@ECHO OFF\nMSCDEX /D:X\n",
         dos_text(CORELCDX_LINE + "@ECHO OFF\n" + MARKER_LINE + "Rem MSCDEX /D:X\n")},
        {"Ctrl-Z ends the file", "PATH C:\\DOS\r\n\x1aMSCDEX /D:X\r\n",
         dos_text(CORELCDX_LINE + "PATH C:\\DOS\n")},
        {"last line without line end", "PATH C:\\DOS\r\nSET X=1",
         dos_text(CORELCDX_LINE + "PATH C:\\DOS\n") + "SET X=1"},
        {"NUL byte inside a line", std::string("SET X=\0\r\n", 9),
         dos_text(CORELCDX_LINE) + std::string("SET X=\0\r\n", 9)},
    };
    for (const whole_file_case& c : cases) {
        EXPECT_EQ(rewrite(c.autoexec), c.expected) << c.name;
    }
    EXPECT_EQ(long_line.size(), 250u);
}

// FreeDOS answers 2Fh/1500h through SHSUCDX: without C:\DOS\MSCDEX.EXE the
// line is CorelCDX's, or no extension would start after the reboot.
TEST_F(AutoexecRewriter, AnActiveExtensionWithoutCDosMscdexExeGetsTheCorelcdxLine) {
    pc_host::set_mscdex_drives(1);
    const std::string autoexec = read_host_file(ZK_EXAMPLES_DIR "/C/AUTOEXEC.BAT");
    ASSERT_EQ(autoexec, DOS6_AUTOEXEC);
    EXPECT_EQ(rewrite(autoexec), dos_text(dos6_autoexec_installed_lines(CORELCDX_LINE)));
}

class AutoexecRewriterFailure : public installer_machine {};

TEST_F(AutoexecRewriterFailure, AMissingOrReadOnlyAutoexecBatStopsWithoutAChoice) {
    expect_stopped(run_step_from_a(zkinst::rewrite_autoexec_bat),
                   "Can't File Open = C:\\AUTOEXEC.BAT\r\n");
    EXPECT_FALSE(exists_c("AUTOEXEC.NEW"));

    start_afresh();
    write_c("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    make_read_only(on_c("AUTOEXEC.BAT"));
    expect_stopped(run_step_from_a(zkinst::rewrite_autoexec_bat),
                   "Can't File Open = C:\\AUTOEXEC.BAT\r\n");
    EXPECT_FALSE(exists_c("AUTOEXEC.NEW"));
    EXPECT_EQ(read_c("AUTOEXEC.BAT"), "@ECHO OFF\r\n");
}

TEST_F(AutoexecRewriterFailure, AnAutoexecNewThatCannotBeCreatedStopsWithoutAChoice) {
    write_c("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    std::filesystem::create_directories(on_c("AUTOEXEC.NEW"));
    expect_stopped(run_step_from_a(zkinst::rewrite_autoexec_bat),
                   "Can't File Open = C:\\autoexec.new\r\n");
    EXPECT_EQ(read_c("AUTOEXEC.BAT"), "@ECHO OFF\r\n");
}

// The new copy spans four write buffers and a last part written at close:
// a failure at any of them stops the rewrite. The first buffer holds the
// extension line, so a failure there is a failure too.
TEST_F(AutoexecRewriterFailure, AFailedWriteAtAnyPositionStopsWithExitCode1) {
    const std::string tail =
        std::string(300, 'x') + "\n" + remarks_spanning(4 * console::TEXT_FILE_BUFFER_SIZE);
    const std::string autoexec = dos_text(DOS6_AUTOEXEC_LINES + tail);
    const int stops = fail_each_write("AUTOEXEC.BAT", autoexec, zkinst::rewrite_autoexec_bat,
                                      dos_text(CORELCDX_CHOSEN_TEXT) + "Disk write error");
    EXPECT_GE(stops, 5);
    EXPECT_EQ(read_c("AUTOEXEC.NEW"),
              dos_text(dos6_autoexec_installed_lines(CORELCDX_LINE) + tail));
}

// A read that DOS refuses anywhere in AUTOEXEC.BAT stops the rewrite.
TEST_F(AutoexecRewriterFailure, ARefusedReadAtAnyPositionStopsWithExitCode1) {
    const std::string long_autoexec =
        DOS6_AUTOEXEC_LINES + remarks_spanning(3 * console::TEXT_FILE_BUFFER_SIZE);
    const int stops =
        fail_each_read("AUTOEXEC.BAT", dos_text(long_autoexec), zkinst::rewrite_autoexec_bat,
                       dos_text(CORELCDX_CHOSEN_TEXT) + "Disk read error");
    EXPECT_GE(stops, 3);
}

}  // namespace
}  // namespace zkinst_test
