// The installer on the DOS machines users keep: FreeDOS's FDCONFIG.SYS and
// the batch its SHELL line names, DR-DOS's DCONFIG.SYS, FreeDOS's own
// CD-ROM lines, its LASTDRIVE, and a second run over the driver folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/config_rewriter.h"
#include "pc/host/dos_identity.h"
#include "pc/host/machine.h"
#include "tests/config_choice_cases.h"
#include "tests/installer/installer_machine.h"
#include "tests/installer/installer_texts.h"

namespace zkinst_test {
namespace {

const std::string STOCK_FDCONFIG = read_host_file(ZK_FREEDOS13_FILES "/FDCONFIG.SYS");
const std::string STOCK_FDAUTO = read_host_file(ZK_FREEDOS13_FILES "/FDAUTO.BAT");

// The stock text with the named lines (LF ends, as in the fixture less its
// CRs) replaced by their REM forms.
std::string with_disabled(std::string text, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        const size_t at = text.find(dos_text(line));
        EXPECT_NE(at, std::string::npos) << line;
        text.replace(at, dos_text(line).size(), dos_text(disabled(line)));
    }
    return text;
}

const std::string FREEDOS_CLOSING =
    "\n\n"
    "  C:\\FDCONFIG.SYS and C:\\FDAUTO.BAT were changed.\n"
    "  Original FDCONFIG.SYS is backed-up as C:\\FDCONFIG.ZK.\n"
    "  Original FDAUTO.BAT is backed-up as C:\\FDAUTO.ZK.\n"
    "  Installation Completed.\n"
    "\n"
    "  Eject the ZK Installer disk and Reboot your computer.\n\n";

class DosMachines : public installer_machine {
  protected:
    void SetUp() override {
        installer_machine::SetUp();
        fill_installation_disk();
    }
};

TEST_F(DosMachines, StockFreedosFilesAreTheOnesRewritten) {
    pc_host::set_dos_kind(pc_host::dos_kind::freedos);
    write_c("FDCONFIG.SYS", STOCK_FDCONFIG);
    write_c("FDAUTO.BAT", STOCK_FDAUTO);
    // FreeDOS answers 2Fh/1500h through SHSUCDX; there is no C:\DOS\MSCDEX.EXE.
    pc_host::set_mscdex_drives(1);
    const pc_host::run_result result = run_installer("y");
    EXPECT_EQ(result.exit_code, 0);

    // !LASTDRIVE=Z stays: no smaller LastDrive= takes its place.
    EXPECT_EQ(read_c("FDCONFIG.SYS"), STOCK_FDCONFIG + dos_text(DEVICE_LINE));
    EXPECT_EQ(
        read_c("FDAUTO.BAT"),
        dos_text(CORELCDX_LINE) +
            with_disabled(STOCK_FDAUTO, {"DEVLOAD /H /Q %dosdir%\\BIN\\UDVD2.SYS /D:FDCD0001\n",
                                         "SHSUCDX /QQ /D3\n"}));
    EXPECT_EQ(read_c("FDCONFIG.ZK"), STOCK_FDCONFIG);
    EXPECT_EQ(read_c("FDAUTO.ZK"), STOCK_FDAUTO);
    for (const char* name :
         {"CONFIG.SYS", "AUTOEXEC.BAT", "CONFIG.ZK", "AUTOEXEC.ZK", "FDCONFIG.NEW", "FDAUTO.NEW"}) {
        EXPECT_FALSE(exists_c(name)) << name;
    }
    const std::vector<std::string> commands = {
        "cls",
        "md C:\\TORV_ZK",
        "copy \\torv_zk\\*.* c:\\TORV_ZK",
        "copy c:\\fdconfig.sys c:\\fdconfig.zk",
        "copy c:\\fdauto.bat c:\\fdauto.zk",
        "del c:\\fdconfig.sys",
        "del c:\\fdauto.bat",
        "ren c:\\fdconfig.new fdconfig.sys",
        "ren c:\\fdauto.new fdauto.bat",
    };
    EXPECT_EQ(pc_host::command_log(), commands);
    const std::string out = output();
    EXPECT_NE(out.find(dos_text("\nThis DOS starts from C:\\FDCONFIG.SYS and C:\\FDAUTO.BAT.\n")),
              std::string::npos);
    EXPECT_NE(out.find(dos_text("\nA CD-ROM extension is active, but MSCDEX.EXE is not in "
                                "C:\\DOS directory.\nCorelCDX.exe will be installed. \n")),
              std::string::npos);
    EXPECT_EQ(out.substr(out.size() - dos_text(FREEDOS_CLOSING).size()), dos_text(FREEDOS_CLOSING));
}

// The configuration file of the DOS that runs (config_choices). The files
// not read are left as they are, and only a DOS with other files says so
// on its screens.
TEST_F(DosMachines, TheConfigurationFileOfTheRunningDosIsRewritten) {
    const std::string config = dos_text("FILES=40\n");
    int row = 0;
    for (const config_choice_test::config_choice& c : config_choice_test::config_choices()) {
        SCOPED_TRACE("row " + std::to_string(++row) + ": " + c.chosen);
        start_afresh();
        fill_installation_disk();
        pc_host::set_dos_kind(c.dos);
        for (const std::string& stem : c.present) {
            write_c(stem + ".SYS", config);
        }
        EXPECT_EQ(run_installer("y").exit_code, 0);
        for (const std::string stem : config_choice_test::CONFIG_STEMS) {
            if (stem == c.chosen) {
                const std::string original = c.has(stem) ? config : "";
                EXPECT_EQ(read_c(stem + ".SYS"), original + dos_text(APPENDED_LINES)) << stem;
                EXPECT_EQ(read_c(stem + ".ZK"), original) << stem;
            } else {
                EXPECT_EQ(exists_c(stem + ".SYS") ? read_c(stem + ".SYS") : "absent",
                          c.has(stem) ? config : "absent")
                    << stem;
                EXPECT_FALSE(exists_c(stem + ".ZK")) << stem;
            }
        }
        EXPECT_TRUE(exists_c("AUTOEXEC.ZK"));
        EXPECT_EQ(output().find("This DOS starts from") != std::string::npos, c.chosen != "CONFIG");
    }
}

// The batch the SHELL (or SHELLHIGH) line's /P= names, behind its marks;
// a plain /P, or no SHELL line, means AUTOEXEC.BAT.
TEST_F(DosMachines, TheBatchTheShellLineNamesIsRewritten) {
    struct batch_case {
        std::string shell_line;
        std::string batch;   // path below C:'s root
        std::string backup;  // beside it
    };
    const batch_case cases[] = {
        {"SHELL=C:\\COMMAND.COM C:\\ /P", "AUTOEXEC.BAT", "AUTOEXEC.ZK"},
        {"FILES=40", "AUTOEXEC.BAT", "AUTOEXEC.ZK"},
        {"SHELL=C:\\COMMAND.COM /P=C:\\BOOT.BAT", "BOOT.BAT", "BOOT.ZK"},
        {"12?SHELLHIGH=C:\\FD\\COMMAND.COM C:\\FD /E:1024 /p=c:\\fdauto.bat", "FDAUTO.BAT",
         "FDAUTO.ZK"},
        {"!SHELL = C:\\FD\\COMMAND.COM /P=START.BAT /E:512", "START.BAT", "START.ZK"},
        {"SHELL=C:\\COMMAND.COM /P=\\BOOT\\GO.BAT", "BOOT/GO.BAT", "BOOT/GO.ZK"},
        {"REM SHELL=C:\\COMMAND.COM /P=C:\\NO.BAT", "AUTOEXEC.BAT", "AUTOEXEC.ZK"},
        {"DEVICE=C:\\X.SYS /P=C:\\NO.BAT", "AUTOEXEC.BAT", "AUTOEXEC.ZK"},
    };
    const std::string batch = dos_text("@ECHO OFF\nLH C:\\DOS\\MSCDEX.EXE /D:MSCD001\n");
    for (const batch_case& c : cases) {
        SCOPED_TRACE(c.shell_line);
        start_afresh();
        fill_installation_disk();
        write_c("CONFIG.SYS", dos_text(c.shell_line + "\n"));
        write_c(c.batch, batch);
        if (c.batch != "AUTOEXEC.BAT") {
            write_c("AUTOEXEC.BAT", "untouched");
        }
        EXPECT_EQ(run_installer("y").exit_code, 0);
        EXPECT_EQ(read_c(c.batch), dos_text(CORELCDX_LINE + "@ECHO OFF\n" +
                                            disabled("LH C:\\DOS\\MSCDEX.EXE /D:MSCD001\n")));
        EXPECT_EQ(read_c(c.backup), batch);
        if (c.batch != "AUTOEXEC.BAT") {
            EXPECT_EQ(read_c("AUTOEXEC.BAT"), "untouched");
            EXPECT_FALSE(exists_c("AUTOEXEC.ZK"));
        }
    }
}

TEST_F(DosMachines, ABatchOffDriveCStopsBeforeAnyChange) {
    const std::string config = dos_text("SHELL=C:\\COMMAND.COM /P=D:\\AUTO.BAT\n");
    write_c("CONFIG.SYS", config);
    write_c("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    const folder_snapshot before = snapshot(root());
    const pc_host::run_result result = run_installer("y");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(snapshot(root()), before);
    EXPECT_EQ(pc_host::command_log(), std::vector<std::string>{"cls"});
    const std::string message = dos_text(
        "\nThe SHELL line of C:\\CONFIG.SYS names the batch D:\\AUTO.BAT,\n"
        "which is not on C:. ZK Installer changes startup files on C: only.\n"
        "ZK Installer has not been completed.\n");
    EXPECT_EQ(output().substr(output().size() - message.size()), message);
}

// FreeDOS's marks: a line is judged by what follows "!" or "12?", and its
// REM form keeps them behind "Rem ". A LASTDRIVE above the planned letter
// (G: here) that holds in every configuration is kept, and no LastDrive=
// is added.
TEST_F(DosMachines, ConfigLinesBehindFreedosMarks) {
    struct line_case {
        std::string line;
        bool disabled;
        bool lastdrive_appended;
    };
    const line_case cases[] = {
        {"12?DEVICE=C:\\OLD\\QPCD.SYS /D:MSCD001", true, true},
        {"!DEVICE=C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0", true, true},
        {"!LASTDRIVE=Z", false, false},
        {"LASTDRIVE=Z", false, false},
        {"lastdrivehigh = h", false, false},
        {"LASTDRIVE=G", true, true},
        {"!LASTDRIVE=E", true, true},
        {"1?LASTDRIVE=Z", true, true},
        {"?LASTDRIVE=Z", true, true},
        {"12?DOS=HIGH", false, true},
        {"DEVICEHIGH=C:\\FreeDOS\\BIN\\UDVD2.SYS /H /D:FDCD0001", true, true},
        {"!DEVICE=C:\\FDOS\\BIN\\UDVD.SYS /D:FDCD0001", true, true},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.line);
        start_afresh();
        write_c("CONFIG.SYS", dos_text(c.line + "\n"));
        EXPECT_EQ(run_step(zkinst::rewrite_config_sys).exit_code, 0);
        const std::string line = c.line + "\n";
        EXPECT_EQ(read_c("CONFIG.NEW"),
                  dos_text((c.disabled ? disabled(line) : line) +
                           (c.lastdrive_appended ? APPENDED_LINES : DEVICE_LINE)));
    }
}

TEST_F(DosMachines, ASecondInstallationMakesNoFolderThatExists) {
    write_c("CONFIG.SYS", DOS6_CONFIG);
    write_c("AUTOEXEC.BAT", DOS6_AUTOEXEC);
    ASSERT_EQ(run_installer("y").exit_code, 0);
    ASSERT_EQ(pc_host::command_log(), INSTALLATION_COMMANDS);
    const size_t first_output = output().size();
    ASSERT_EQ(run_installer("y").exit_code, 0);
    // The log holds both runs; the second makes no folder and deletes the
    // first one's driver.
    std::vector<std::string> second = with_old_driver_delete(INSTALLATION_COMMANDS);
    second.erase(second.begin() + 1);
    std::vector<std::string> both = INSTALLATION_COMMANDS;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(pc_host::command_log(), both);
    EXPECT_EQ(output().find("MD C:\\TORV_ZK", first_output), std::string::npos);
    EXPECT_NE(output().find("Installation Completed.", first_output), std::string::npos);
}

}  // namespace
}  // namespace zkinst_test
