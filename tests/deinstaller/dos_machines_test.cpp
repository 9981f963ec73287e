// unhook on the files FreeDOS starts from: the stock FDAUTO.BAT that
// FDCONFIG.SYS's SHELL line names, its DEVLOAD and SHSUCDX lines, and a
// CD-ROM driver line behind a menu mark.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/screen.h"
#include "deinstaller/banner_files.h"
#include "pc/host/dos_identity.h"
#include "startup/startup_names.h"
#include "tests/config_choice_cases.h"
#include "tests/deinstaller/unhook_machine.h"

namespace unhook_test {
namespace {

std::string fixture(const char* name) {
    std::ifstream in(std::string(ZK_FREEDOS13_FILES) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string replaced(std::string text, const std::string& line, const std::string& by) {
    const size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    return text.replace(at, line.size(), by);
}

class UnhookOnFreedos : public unhook_machine {};

TEST_F(UnhookOnFreedos, ReviewsFdautoBatAndFdconfigSysAndKeepsTheirBackups) {
    pc_host::set_dos_kind(pc_host::dos_kind::freedos);
    const std::string devload = "DEVLOAD /H /Q %dosdir%\\BIN\\UDVD2.SYS /D:FDCD0001\r\n";
    const std::string shsucdx = "SHSUCDX /QQ /D3\r\n";
    const std::string cd_driver = "12?DEVICE=C:\\CD\\OLDCD.SYS /D:OLDCD001\r\n";
    const std::string config = fixture("FDCONFIG.SYS") + cd_driver;
    const std::string autoexec = fixture("FDAUTO.BAT");
    write_file("FDCONFIG.SYS", config);
    write_file("FDAUTO.BAT", autoexec);
    write_file("CONFIG.SYS", PLAIN_CONFIG);
    write_file("AUTOEXEC.BAT", "C:\\DOS\\MSCDEX.EXE /D:MSCD001\r\n");

    // Y to both lines of FDAUTO.BAT and its question, Y to the driver line
    // of FDCONFIG.SYS and its question.
    const pc_host::run_result result = run_unhook("YYYYYY");
    EXPECT_EQ(result.exit_code, 0);

    EXPECT_EQ(read_file("FDAUTO.BAT"),
              replaced(replaced(autoexec, devload, disabled_autoexec_line(devload)), shsucdx,
                       disabled_autoexec_line(shsucdx)));
    EXPECT_EQ(read_file("FDCONFIG.SYS"),
              replaced(config, cd_driver, disabled_config_line(cd_driver)));
    EXPECT_EQ(read_file("FDAUTO.KQ0"), autoexec);
    EXPECT_EQ(read_file("FDCONFIG.KQ0"), config);
    // The files this DOS does not read are left alone.
    EXPECT_EQ(read_file("CONFIG.SYS"), PLAIN_CONFIG);
    EXPECT_EQ(read_file("AUTOEXEC.BAT"), "C:\\DOS\\MSCDEX.EXE /D:MSCD001\r\n");
    EXPECT_FALSE(file_exists("AUTOEXEC.KQ0"));
    EXPECT_FALSE(file_exists("FDAUTO.NEW"));
    EXPECT_FALSE(file_exists("FDCONFIG.NEW"));

    const std::vector<std::string> expected = {
        "cls",
        "copy c:\\fdauto.bat c:\\fdauto.kq0",
        "copy c:\\fdauto.new c:\\fdauto.bat",
        "del c:\\fdauto.new",
        "copy c:\\fdconfig.sys c:\\fdconfig.kq0",
        "copy C:\\fdconfig.new c:\\fdconfig.sys",
        "del C:\\fdconfig.new",
    };
    EXPECT_EQ(commands(), expected);
    EXPECT_EQ(row_text(12), "Deinstallation finished!");
    EXPECT_EQ(row_text(14), "Original FDAUTO.BAT has been saved as below.");
    EXPECT_EQ(row_text(15), "\"C:\\FDAUTO.KQ0\"");
    EXPECT_EQ(row_text(17), "Original FDCONFIG.SYS has been saved as below.");
    EXPECT_EQ(row_text(18), "\"C:\\FDCONFIG.KQ0\"");
}

TEST_F(UnhookOnFreedos, ABatchOffDriveCEndsTheRunBeforeAnyReview) {
    const std::string config = "SHELL=C:\\COMMAND.COM /P=D:\\AUTO.BAT\r\n";
    write_file("CONFIG.SYS", config);
    write_file("AUTOEXEC.BAT", "C:\\DOS\\MSCDEX.EXE /D:MSCD001\r\n");
    const pc_host::run_result result = run_unhook("YYYY");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(row_text(12), "The SHELL line of C:\\CONFIG.SYS names the batch D:\\AUTO.BAT,");
    EXPECT_EQ(row_text(13), "which is not on C:. UNHOOK changes startup files on C: only.");
    EXPECT_EQ(commands(), std::vector<std::string>{"cls"});
    EXPECT_EQ(read_file("CONFIG.SYS"), config);
    EXPECT_EQ(read_file("AUTOEXEC.BAT"), "C:\\DOS\\MSCDEX.EXE /D:MSCD001\r\n");
    EXPECT_FALSE(file_exists("AUTOEXEC.KQ0"));
    EXPECT_FALSE(file_exists("AUTOEXEC.NEW"));
}

// The configuration file reviewed is the one the running DOS reads
// (config_choices). Each file holds a CD-ROM driver line; Y disables the
// line and saves the file. When the file this DOS reads is missing, unhook
// ends with its message and changes none of the others.
TEST_F(UnhookOnFreedos, TheConfigurationFileOfTheRunningDosIsReviewed) {
    const std::string cd_driver = "DEVICE=C:\\CD\\OLDCD.SYS /D:OLDCD001\r\n";
    const std::string config = PLAIN_CONFIG + cd_driver;
    int row = 0;
    for (const config_choice_test::config_choice& c : config_choice_test::config_choices()) {
        SCOPED_TRACE("row " + std::to_string(++row) + ": " + c.chosen);
        fresh_machine();
        pc_host::set_dos_kind(c.dos);
        for (const std::string& stem : c.present) {
            write_file(stem + ".SYS", config);
        }
        if (!c.has(c.chosen)) {
            // The file this DOS reads is missing: the others stay as they are.
            run_unhook("YY");
            for (const std::string& stem : c.present) {
                EXPECT_EQ(read_file(stem + ".SYS"), config) << stem;
                EXPECT_FALSE(file_exists(stem + ".KQ0")) << stem;
            }
            continue;
        }
        // Esc at the first question leaves the banner as it was drawn.
        run_unhook(ESC);
        EXPECT_EQ(row_text(6), "The original AUTOEXEC.BAT and " + c.chosen +
                                   ".SYS will be modified and saved at your");
        EXPECT_EQ(row_text(7), "choice.");
        EXPECT_EQ(read_file(c.chosen + ".SYS"), config);

        EXPECT_EQ(run_unhook("YY").exit_code, 0);
        for (const std::string& stem : c.present) {
            if (stem == c.chosen) {
                EXPECT_EQ(read_file(stem + ".SYS"),
                          replaced(config, cd_driver, disabled_config_line(cd_driver)));
                EXPECT_EQ(read_file(stem + ".KQ0"), config);
            } else {
                EXPECT_EQ(read_file(stem + ".SYS"), config) << stem;
                EXPECT_FALSE(file_exists(stem + ".KQ0")) << stem;
            }
        }
        EXPECT_EQ(row_text(16), "Original " + c.chosen + ".SYS has been saved as below.");
        EXPECT_EQ(row_text(17), "\"C:\\" + c.chosen + ".KQ0\"");
    }
}

// The banner's sentence names the files (here on FreeDOS).
TEST_F(UnhookOnFreedos, TheBannerNamesTheFilesReviewed) {
    struct banner_case {
        std::string config_name;
        std::string shell_line;
        std::string row_6;
        std::string row_7;
    };
    const banner_case cases[] = {
        {"FDCONFIG.SYS", "12?SHELLHIGH=C:\\FreeDOS\\BIN\\COMMAND.COM /P=C:\\FDAUTO.BAT",
         "The original FDAUTO.BAT and FDCONFIG.SYS will be modified and saved at your", "choice."},
        {"CONFIG.SYS", "FILES=30",
         "The original AUTOEXEC.BAT and CONFIG.SYS will be modified and saved at your", "choice."},
        {"CONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=C:\\GO.BAT",
         "The original GO.BAT and CONFIG.SYS will be modified and saved at your", "choice."},
    };
    for (const banner_case& c : cases) {
        SCOPED_TRACE(c.shell_line);
        fresh_machine();
        pc_host::set_dos_kind(pc_host::dos_kind::freedos);
        write_file(c.config_name, c.shell_line + "\r\n");
        run_unhook("");
        EXPECT_EQ(row_text(6), c.row_6);
        EXPECT_EQ(row_text(7), c.row_7);
        EXPECT_TRUE(cells_have_attribute(6, 0, c.row_6.size(), console::ATTR_GREY));
    }
}

// A batch name longer than DOS keeps (DOS opens it cut to 8.3, the virtual
// PC refuses it) is cut at the last column, not drawn past it.
TEST_F(UnhookOnFreedos, ALongBatchNameIsCutAtTheLastColumn) {
    write_file("CONFIG.SYS",
               "SHELL=C:\\COMMAND.COM /P=C:\\A_BATCH_NAME_LONGER_THAN_EIGHT_LETTERS_"
               "AND_THEN_SOME_MORE.BAT\r\n");
    ASSERT_EQ(startup::find_startup_names(), startup::names_outcome::found);
    unhook::show_banner_files(6);
    EXPECT_EQ(pc_host::screen_row(6),
              "The original A_BATCH_NAME_LONGER_THAN_EIGHT_LETTERS_AND_THEN_SOME_MORE.BAT and C");
    EXPECT_EQ(row_text(7), "");
}

}  // namespace
}  // namespace unhook_test
