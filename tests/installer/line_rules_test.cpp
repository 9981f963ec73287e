// Which startup-file lines the installer leaves alone and which it disables,
// judged by the real rewriters on one-line files.
#include <gtest/gtest.h>

#include <string>

#include "installer/autoexec_rewriter.h"
#include "installer/config_rewriter.h"
#include "installer/line_rules.h"
#include "tests/installer/installer_machine.h"
#include "tests/installer/installer_texts.h"

namespace zkinst_test {
namespace {

struct prefix_case {
    std::string line;
    bool left_alone;
};

TEST(IsLeftAlone, JudgesOnlyTheVeryStartOfTheLineInAnyCase) {
    const prefix_case cases[] = {
        {"rem x", true},       {"REM", true},    {"Rem\n", true},     {"REMARK", true},
        {"echo off", true},    {"ECHO", true},   {"@echo off", true}, {"@", true},
        {"prompt $p$g", true}, {"PROMPT", true}, {" rem", false},     {"\trem", false},
        {"re", false},         {"ech", false},   {"promp", false},    {"", false},
        {"DEVICE=X", false},   {"r\0em", false}, {"xrem", false},     {"\n", false},
    };
    for (const prefix_case& c : cases) {
        EXPECT_EQ(zkinst::is_left_alone(c.line.data(), c.line.size()), c.left_alone)
            << "line '" << c.line << "'";
    }
}

class RemForm : public installer_machine {};

TEST_F(RemForm, PutsTheDatedMarkerLineBeforeTheOldLine) {
    pc_host::set_clock({1996, 3, 5}, {8, 0, 0, 0});
    char buffer[zkinst::REM_FORM_BUFFER_SIZE];
    const size_t length = zkinst::make_rem_form("LASTDRIVE=Z\n", 12, buffer);
    EXPECT_EQ(std::string(buffer, length),
              "REM *** By Torv ZK CD-ROM Installer 3-05-1996\nRem LASTDRIVE=Z\n");
    EXPECT_EQ(buffer[length], '\0');
}

TEST_F(RemForm, OfTheLongestLinePieceKeepsEveryByteNulIncluded) {
    std::string line(zkinst::REM_FORM_BUFFER_SIZE, '#');
    line.resize(255);
    line[100] = '\0';
    char buffer[zkinst::REM_FORM_BUFFER_SIZE];
    const size_t length = zkinst::make_rem_form(line.data(), line.size(), buffer);
    const std::string expected =
        std::string("REM *** By Torv ZK CD-ROM Installer ") + TEST_STAMP + "\nRem " + line;
    ASSERT_EQ(length, expected.size());
    EXPECT_EQ(length, 306u);
    EXPECT_EQ(std::string(buffer, length), expected);
}

struct rule_case {
    std::string line;
    bool disabled;
};

class ConfigLine : public installer_machine {};

TEST_F(ConfigLine, OldDriverAndLastdriveLinesAreDisabledAndOthersKept) {
    const rule_case cases[] = {
        {"DEVICE=C:\\OLD\\QPCD.SYS /D:MSCD001", true},
        {"devicehigh=c:\\drv\\zkcd_drv.sys /d:x", true},
        {"Device=C:\\CD\\QpCd.SyS", true},
        {"DEVICE=C:\\CD\\OLDCDRV1.SYS", true},
        {"DEVICE=C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0 /Q /I:0", true},
        {"DEVICE=C:\\DOS\\SETVER.EXE", false},
        {"DEVICE=C:\\UTIL\\LASTDRIVE.SYS", false},
        {"DEVICE=C:\\X.SYS LASTDRIVE=Z", false},
        {"DEVICE=C:\\CD\\QPCD.SY", false},
        {"QPCD.SYS DEVICE=C:\\X.SYS", false},
        {"LASTDRIVE=F", true},
        {"lastdrive=e", true},
        {"LastDrive=G", true},
        {"SHELL=C:\\COMMAND.COM LASTDRIVE", true},
        {"LASTDRIV=Z", false},
        {"REM DEVICE=C:\\QPCD.SYS", false},
        {"rem lastdrive=z", false},
        {"  REM DEVICE=C:\\QPCD.SYS", true},
        {"@DEVICE=C:\\QPCD.SYS", false},
        {"echo DEVICE=C:\\QPCD.SYS", false},
        {"PROMPT device qpcd.sys", false},
        {"FILES=40", false},
        {"", false},
    };
    for (const rule_case& c : cases) {
        write_c("CONFIG.SYS", c.line + "\r\n");
        const pc_host::run_result result = run_step(zkinst::rewrite_config_sys);
        EXPECT_EQ(result.exit_code, 0);
        const std::string line = c.line + "\n";
        EXPECT_EQ(read_c("CONFIG.NEW"),
                  dos_text((c.disabled ? disabled(line) : line) + APPENDED_LINES))
            << "line '" << c.line << "'";
    }
}

class AutoexecLine : public installer_machine {};

TEST_F(AutoexecLine, ExtensionLinesWithADeviceOptionBehindTheNameAreDisabled) {
    const rule_case cases[] = {
        {"C:\\DOS\\MSCDEX.EXE /D:MSCD001 /L:E", true},
        {"LH C:\\DOS\\MSCDEX.EXE /d:mscd001", true},
        {"LOADHIGH C:\\CD\\MSCDEX.EXE /V /M:10 /D:MSCD000", true},
        {"C:\\CDROM\\CORELCDX.COM -D:MSCD001", true},
        {"C:\\TORV_ZK\\CORELCDX.COM /D:TORV_ZK0 /M:12 /V", true},
        {"  REM C:\\DOS\\MSCDEX.EXE /D:MSCD001", true},
        {"C:\\DOS\\MSCDEX.EXE /S", false},
        {"C:\\DOS\\MSCDEX.EXE /D", false},
        {"/D:MSCD001 C:\\DOS\\MSCDEX.EXE", false},
        {"C:\\DOS\\MSCDE.EXE /D:MSCD001", false},
        {"REM C:\\DOS\\MSCDEX.EXE /D:MSCD001", false},
        {"@C:\\DOS\\MSCDEX.EXE /D:MSCD001", false},
        {"echo mscdex /d:x", false},
        {"prompt corelcdx -d:", false},
        {"SET TEMP=C:\\DOS", false},
        {"", false},
    };
    for (const rule_case& c : cases) {
        write_c("AUTOEXEC.BAT", c.line + "\r\n");
        const pc_host::run_result result = run_step(zkinst::rewrite_autoexec_bat);
        EXPECT_EQ(result.exit_code, 0);
        const std::string line = c.line + "\n";
        EXPECT_EQ(read_c("AUTOEXEC.NEW"),
                  dos_text(CORELCDX_LINE + (c.disabled ? disabled(line) : line)))
            << "line '" << c.line << "'";
    }
}

}  // namespace
}  // namespace zkinst_test
